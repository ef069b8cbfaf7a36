#include "Commands.h"

#include "Clock.h"
#include "DatabaseManager.h"
#include "DatabaseModel.h"
#include "DatabaseService.h"
#include "KeychainStore.h"
#include "MemoryKeychainStore.h"
#include "Model.h"
#include "Paths.h"
#include "StorageConstants.h"
#include "XCardBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString vaultUsage =
    QStringLiteral("vault <create | add-card --title T --login L --secret-file F --website W | list | delete-card ID> "
                   "--data DIR --password-file FILE");

// What every vault command shares: the Documents folder and master password from the options, the
// list of databases over that folder with a keychain in memory, loading the main database, waiting
// for a database model's updates and, at the end, running the queued work (saves, synchronisations)
// to completion the way the application does when it quits.
class VaultSession {
public:
    // Takes --data and --password-file from the arguments; none after printing why.
    static std::optional<VaultSession> open(QStringList &arguments) {
        const QString data = takeOption(arguments, QStringLiteral("--data"));
        const QString passwordFile = takeOption(arguments, QStringLiteral("--password-file"));
        if (data.isEmpty() || passwordFile.isEmpty()) {
            usage(vaultUsage);
            return std::nullopt;
        }
        VaultSession session;
        if (!readSecretFile(passwordFile, &session.password_))
            return std::nullopt;
        if (!QDir().mkpath(data)) {
            err() << "cannot create " << data << Qt::endl;
            return std::nullopt;
        }
        Paths::setDocumentsDirectory(QDir(data).absolutePath());
        // Headless: master passwords stay in this process.
        KeychainStore::setShared(std::make_shared<MemoryKeychainStore>());
        DatabaseManager::instance().create();
        session.database_ = DatabaseManager::instance().mainDatabaseModel();
        return session;
    }

    DatabaseModel &database() const { return *database_; }
    Model &model() const { return *database_->model(); }
    const QString &password() const { return password_; }

    // Loads the main database with the password and waits for the outcome; the card model has
    // read the document by then.
    bool load() {
        if (!database_->databaseExists()) {
            err() << "no main database in " << Paths::documentsDirectory() << Qt::endl;
            return false;
        }
        database_->loadDatabaseWithPassword(password_, true);
        const QString outcome = waitForUpdate(
            *database_, {Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail});
        if (outcome != Storage::UpdateName::loadDatabaseCompletion) {
            err() << Storage::errorDomain << ' ' << database_->loadDatabaseError() << ": cannot open the database"
                  << Qt::endl;
            return false;
        }
        return true;
    }

    // Turns the event loop until the model posts one of the names; answers the name.
    static QString waitForUpdate(ObservableModel &model, const QStringList &names) {
        struct Waiter {
            QEventLoop loop;
            QString received;
        };
        auto waiter = std::make_shared<Waiter>();
        for (const QString &name : names) {
            model.addObserver(
                waiter,
                [](Waiter &target, const Update &update) {
                    target.received = update.name;
                    target.loop.quit();
                },
                name);
        }
        waiter->loop.exec();
        model.removeObserver(waiter);
        return waiter->received;
    }

    // Runs every queued task of every database (a delayed synchronisation included) and returns
    // once they have finished; then the code.
    static int finish(int code) {
        if (!DatabaseService::instance().terminate())
            QCoreApplication::exec();
        return code;
    }

private:

    QString password_;
    std::shared_ptr<DatabaseModel> database_;
};

int create(VaultSession &session) {
    if (DatabaseManager::mainDatabaseExists()) {
        err() << "the main database exists already" << Qt::endl;
        return 2;
    }
    session.database().createDatabaseWithPassword(session.password());
    return VaultSession::finish(0);
}

// A web login made from the web-login template, as the card editor makes new cards: the
// template's fields filled by their autofill roles.
XCardPtr webLogin(const Model &model, const QString &title, const QString &login, const QString &secret,
                  const QString &website) {
    XCardPtr templ = model.cardWithId(Storage::webLoginTemplateId);
    if (!templ || !templ->isTemplate())
        templ = model.restoreTemplateWithId(Storage::webLoginTemplateId);
    XCardBuilder builder(*templ);
    builder.setItemId(Storage::invalidItemId).setIsTemplate(false).setTitle(title);
    const QList<XFieldPtr> fields = templ->fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString role = fields.at(i)->autofill();
        if (role == QLatin1String("username"))
            builder.setFieldAtIndex(i, login, Clock::nowMs());
        else if (role == QLatin1String("current-password"))
            builder.setFieldAtIndex(i, secret, Clock::nowMs());
        else if (role == QLatin1String("url"))
            builder.setFieldAtIndex(i, website, Clock::nowMs());
    }
    return builder.scoreAndBuild();
}

int addCard(VaultSession &session, QStringList arguments) {
    const QString title = takeOption(arguments, QStringLiteral("--title"));
    const QString login = takeOption(arguments, QStringLiteral("--login"));
    const QString secretFile = takeOption(arguments, QStringLiteral("--secret-file"));
    const QString website = takeOption(arguments, QStringLiteral("--website"));
    if (title.isEmpty() || secretFile.isEmpty() || !arguments.isEmpty())
        return usage(vaultUsage);
    QString secret;
    if (!readSecretFile(secretFile, &secret))
        return 2;
    if (!session.load())
        return VaultSession::finish(2);
    const XCardPtr card = webLogin(session.model(), title, login, secret, website);
    qint32 itemId = Storage::invalidItemId;
    session.model().executeTransaction([&](Model &model) {
        itemId = model.saveCard(card);
        return true;
    });
    out() << itemId << Qt::endl;
    return VaultSession::finish(0);
}

int list(VaultSession &session) {
    if (!session.load())
        return VaultSession::finish(2);
    QList<XCardPtr> cards = session.model().cards();
    std::sort(cards.begin(), cards.end(),
              [](const XCardPtr &a, const XCardPtr &b) { return a->itemId() < b->itemId(); });
    // Templates are the patterns new cards are made from, not cards of the user's.
    for (const XCardPtr &card : cards) {
        if (card->isDeleted() || card->isTemplate())
            continue;
        out() << card->itemId() << '\t' << card->title() << '\t' << card->login().value_or(QString()) << '\n';
    }
    return VaultSession::finish(0);
}

int deleteCard(VaultSession &session, const QStringList &arguments) {
    bool ok = false;
    const qint32 itemId = arguments.size() == 1 ? arguments.first().toInt(&ok) : 0;
    if (!ok)
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    // The card list's delete: into the trash first, for good the second time.
    const bool deleted =
        session.model().executeTransaction([&](Model &model) { return model.deleteCardWithId(itemId); });
    if (!deleted)
        err() << "no card " << itemId << Qt::endl;
    return VaultSession::finish(deleted ? 0 : 2);
}

} // namespace

int runVaultCommand(const QStringList &arguments) {
    QStringList rest = arguments;
    std::optional<VaultSession> session = VaultSession::open(rest);
    if (!session)
        return rest.isEmpty() ? 1 : 2;
    if (rest.isEmpty())
        return usage(vaultUsage);
    const QString command = rest.takeFirst();
    if (command == QLatin1String("create") && rest.isEmpty())
        return create(*session);
    if (command == QLatin1String("add-card"))
        return addCard(*session, rest);
    if (command == QLatin1String("list") && rest.isEmpty())
        return list(*session);
    if (command == QLatin1String("delete-card"))
        return deleteCard(*session, rest);
    return usage(vaultUsage);
}
