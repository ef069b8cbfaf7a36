#include "Commands.h"

#include "app/CoreWiring.h"
#include "exchange/ExchangeConstants.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XField.h"
#include "platform/Clock.h"
#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "storage/DatabaseService.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"
#include "sync/Cloud.h"
#include "sync/CloudDriver.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"
#include "sync/WebDavSettingsModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QString vaultUsage = QStringLiteral(
    "vault <create | add-card --title T --login L --secret-file F --website W | list [--all] | show ID | delete-card "
    "ID | "
    "sync [--webdav URL --webdav-user USER] [--overwrite-cloud] | import --format NAME FILE...> --data DIR "
    "--password-file FILE [--webdav-password-file FILE]\n"
    "  list --all adds templates and trashed cards.\n"
    "  show prints one card (trashed cards and templates too): its kind, title, symbol, colour, state and "
    "labels, then each field as 'field<TAB>name<TAB>type<TAB>value'.\n"
    "  sync --overwrite-cloud replaces the server copy with this device's database, unread: the answer to a "
    "server copy that does not open with the master password (another password, or a damaged header).\n"
    "  The keychain lives in memory only: the WebDAV password is needed on every sync (and lets the "
    "synchronisation queued by an edit reach the server); the account's address and user are stored "
    "with the database after the first sync.");

// Every request of the tool ends within this time, so a silent server cannot hold a command.
constexpr qint64 requestTimeoutMs = 30000;

// What every vault command shares: the Documents folder and master password from the options, the
// list of databases over that folder with a keychain in memory, loading the main database, waiting
// for a database model's updates and, at the end, running the queued work (saves, synchronisations)
// to completion the way the application does when it quits.
class VaultSession {
public:
    // Takes --data and --password-file from the arguments; none after printing why.
    // --webdav-password-file is optional: the WebDAV password then stands in the keychain, as the
    // application's keychain keeps it between runs.
    static std::optional<VaultSession> open(QStringList &arguments) {
        const QString data = takeOption(arguments, QStringLiteral("--data"));
        const QString passwordFile = takeOption(arguments, QStringLiteral("--password-file"));
        const QString webDavPasswordFile = takeOption(arguments, QStringLiteral("--webdav-password-file"));
        if (data.isEmpty() || passwordFile.isEmpty()) {
            usage(vaultUsage);
            return std::nullopt;
        }
        VaultSession session;
        if (!readSecretFile(passwordFile, &session.m_password))
            return std::nullopt;
        if (!webDavPasswordFile.isEmpty()) {
            QString webDavPassword;
            if (!readSecretFile(webDavPasswordFile, &webDavPassword))
                return std::nullopt;
            session.m_webDavPassword = webDavPassword;
        }
        if (!QDir().mkpath(data)) {
            err() << "cannot create " << data << Qt::endl;
            return std::nullopt;
        }
        Paths::setDocumentsDirectory(QDir(data).absolutePath());
        // The program's own services, except that master passwords stay in this process.
        CoreWiring::install(std::make_shared<MemoryKeychainStore>());
        CloudDriver::setDefaultRequestTimeoutMs(requestTimeoutMs);
        if (session.m_webDavPassword) {
            // The main database has the empty name.
            const KeychainStore::Result stored =
                KeychainStore::shared()->write(WebDavDriver::keychainServiceForDatabaseName(QString()),
                                               SyncNames::WebDav::keychainAccount, session.m_webDavPassword->toUtf8());
            if (!stored.isSuccess()) {
                err() << "cannot keep the WebDAV password: " << stored.message << Qt::endl;
                return std::nullopt;
            }
        }
        DatabaseManager::instance().create();
        session.m_database = DatabaseManager::instance().mainDatabaseModel();
        // No command of the tool searches: the index the program prepares for its first search is
        // not made.
        if (session.m_database)
            session.m_database->model()->setPreparesForSearch(false);
        return session;
    }

    DatabaseModel &database() const { return *m_database; }
    Model &model() const { return *m_database->model(); }
    const QString &password() const { return m_password; }
    const std::optional<QString> &webDavPassword() const { return m_webDavPassword; }

    // Loads the main database with the password and waits for the outcome; the card model has
    // read the document by then.
    bool load() {
        if (!m_database->databaseExists()) {
            err() << "no main database in " << Paths::documentsDirectory() << Qt::endl;
            return false;
        }
        m_database->loadDatabaseWithPassword(m_password, true);
        const QString outcome = waitForUpdate(
            *m_database, {Storage::UpdateName::loadDatabaseCompletion, Storage::UpdateName::loadDatabaseFail});
        if (outcome != Storage::UpdateName::loadDatabaseCompletion) {
            err() << Storage::errorDomain << ' ' << m_database->loadDatabaseError() << ": cannot open the database"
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

    // Like finish, for a command that changed the database: a change that did not reach the file is
    // a failure (2) whatever the command's own outcome.
    int finishSaving(int code) const {
        finish(code);
        const Error saveError = m_database->lastSaveError();
        if (!saveError.isNull())
            return printError(saveError);
        return code;
    }

private:
    QString m_password;
    std::optional<QString> m_webDavPassword;
    std::shared_ptr<DatabaseModel> m_database;
};

int create(VaultSession &session) {
    if (DatabaseManager::mainDatabaseExists()) {
        err() << "the main database exists already" << Qt::endl;
        return 2;
    }
    session.database().createDatabaseWithPassword(session.password());
    return session.finishSaving(0);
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
    const int code = session.finishSaving(0);
    // The id names a card of the file only once the save has put it there.
    if (code == 0)
        out() << itemId << Qt::endl;
    return code;
}

// XCard::login() read in place, for a listing that reads nothing else of the card: the first
// non-empty value of a field whose autofill token is "username".
QString loginOf(const XCard &card) {
    const XElement &element = *card.element();
    const int count = element.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = element.nodeAt(i)->asElement();
        if (!child || !child->hasName(XField::elementName) ||
            child->attribute(XField::autofillAttribute) != QStringView(u"username"))
            continue;
        const QStringView value = child->textView();
        const QString text = value.isNull() ? child->text() : value.toString();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

int list(VaultSession &session, bool all) {
    if (!session.load())
        return VaultSession::finish(2);
    QList<XCardPtr> cards = session.model().cards();
    std::sort(cards.begin(), cards.end(),
              [](const XCardPtr &a, const XCardPtr &b) { return a->itemId() < b->itemId(); });
    // Templates are the patterns new cards are made from, not cards of the user's (unless all are asked for).
    for (const XCardPtr &card : cards) {
        if (!all && (card->isDeleted() || card->isTemplate()))
            continue;
        out() << card->itemId() << '\t' << card->element()->stringValueForAttributeName(XCard::titleAttribute) << '\t'
              << loginOf(*card) << '\n';
    }
    // Loading may re-score and save.
    return session.finishSaving(0);
}

// One card as a check reads it back: what the list and the card view show of it, then its fields in order.
int show(VaultSession &session, const QStringList &arguments) {
    bool ok = false;
    const qint32 itemId = arguments.size() == 1 ? arguments.first().toInt(&ok) : 0;
    if (!ok)
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    const XCardPtr card = session.model().cardWithId(itemId);
    if (!card) {
        err() << "no card " << itemId << Qt::endl;
        return VaultSession::finish(2);
    }
    const auto flag = [](bool on) { return on ? "yes" : "no"; };
    out() << "type\t" << card->type() << '\n'
          << "title\t" << card->title() << '\n'
          << "symbol\t" << card->symbol() << '\n'
          << "color\t" << card->color() << '\n'
          << "template\t" << flag(card->isTemplate()) << '\n'
          << "archived\t" << flag(card->isArchived()) << '\n'
          << "deleted\t" << flag(card->isDeleted()) << '\n'
          << "website_icon\t" << card->isUseWebsiteIcon() << '\n'
          << "labels\t" << session.model().cardLabelNames(*card).join(QLatin1Char(',')) << '\n';
    for (const XFieldPtr &field : card->fields())
        out() << "field\t" << field->name() << '\t' << field->type() << '\t' << field->value() << '\n';
    if (card->hasNotes())
        out() << "notes\t" << card->notes().replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    // Loading may re-score and save.
    return session.finishSaving(0);
}

// The wizard's two halves: every file converted into one import document, then, only when all of
// them converted, the merge as the import task on the database's queue.
int importFiles(VaultSession &session, QStringList arguments) {
    const QString formatName = takeOption(arguments, QStringLiteral("--format"));
    if (formatName.isEmpty() || arguments.isEmpty())
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    const std::shared_ptr<XDatabase> document = convertImportFiles(formatName, arguments, {});
    if (!document)
        return VaultSession::finish(2);
    const int cards = countImportedCards(*document);
    session.database().importDatabase(document);
    VaultSession::waitForUpdate(session.database(), {Exchange::UpdateName::importDatabaseCompletion});
    // The count names cards of the file only once the save has put them there.
    const int code = session.finishSaving(0);
    if (code == 0)
        out() << cards << Qt::endl;
    return code;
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
    return session.finishSaving(deleted ? 0 : 2);
}

// What the user types into the WebDAV account sheet. The address fields are absent on a re-sign-in,
// which edits the stored account.
struct SheetInput {
    std::optional<QUrl> address;
    QString userName;
    QString password;
};

// Signs the database's WebDAV account in the way the application does, through the account sheet:
// the fields are typed in, OK runs the connection test, and the success alert is closed, after which
// the driver stores the settings (password into the keychain) and the account counts as signed in.
// A failed test closes the sheet, as a user would cancel it. False with the message to show.
bool signIn(SyncModel &database, bool isReauthentication, const SheetInput &input, QString *message) {
    const std::shared_ptr<Cloud> cloud = database.cloud();
    QEventLoop loop;
    QString failure;
    WebDavDriver::sheetPresenterSeam.plug([&](QObject *, WebDavSettingsModel *sheet) {
        QObject::connect(sheet, &WebDavSettingsModel::testDidSucceed, sheet, [sheet] { sheet->endSheet(); });
        QObject::connect(sheet, &WebDavSettingsModel::testDidFail, sheet, [sheet, &failure](const QString &text) {
            failure = text;
            sheet->cancelButtonDidClick();
        });
        QObject::connect(sheet, &WebDavSettingsModel::ended, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (input.address) {
            const QUrl &url = *input.address;
            sheet->setCloud(WebDavSettingsModel::customCloud());
            sheet->setProtocol(url.scheme() == QLatin1String("https") ? WebDavSettingsModel::ProtocolHttps
                                                                      : WebDavSettingsModel::ProtocolHttp);
            sheet->setHost(url.host());
            sheet->setPort(url.port() >= 0 ? std::optional(QString::number(url.port())) : std::nullopt);
            sheet->setLocalPath(url.path());
            sheet->setUserName(input.userName);
        }
        sheet->setPassword(input.password);
        if (!sheet->isOkEnabled()) {
            failure = SyncNames::invalidSettings;
            sheet->cancelButtonDidClick();
            return;
        }
        sheet->okButtonDidClick();
    });
    if (isReauthentication)
        cloud->reauthenticateFromController(nullptr);
    else
        cloud->authenticateFromController(nullptr);
    if (cloud->isAuthenticating())
        loop.exec();
    WebDavDriver::sheetPresenterSeam.plug({});
    if (cloud->state() == Cloud::Authenticated)
        return true;
    *message = failure.isEmpty() ? SyncNames::WebDav::userCanceledAuthentication : failure;
    return false;
}

// The code alone rarely says what went wrong; the chain of underlying errors does.
int printSyncError(qint64 code, const QString &description, const std::optional<QString> &chain = std::nullopt) {
    out() << SyncNames::errorDomain << ' ' << code << ": " << description;
    if (chain && !chain->isEmpty())
        out() << " (" << *chain << ')';
    out() << Qt::endl;
    return VaultSession::finish(2);
}

// One two-way synchronisation of the main database with its WebDAV account. With --webdav the account
// is signed in anew; otherwise the stored one is used and signed in again only when it has to be
// (never signed in, or refused since). The WebDAV password is always needed: the keychain is memory.
// With --overwrite-cloud the server copy is replaced instead, as the passwords-mismatch sheet's
// second answer does.
int sync(VaultSession &session, QStringList arguments) {
    const bool overwrite = arguments.removeAll(QStringLiteral("--overwrite-cloud")) > 0;
    const QString address = takeOption(arguments, QStringLiteral("--webdav"));
    const QString userName = takeOption(arguments, QStringLiteral("--webdav-user"));
    if (!arguments.isEmpty() || address.isEmpty() != userName.isEmpty() || !session.webDavPassword())
        return usage(vaultUsage);
    SheetInput input{std::nullopt, userName, *session.webDavPassword()};
    if (!address.isEmpty()) {
        const QUrl url(address, QUrl::StrictMode);
        // Credentials belong in the options, never in an address that a process list shows.
        if (!url.isValid() || !QStringList{QStringLiteral("http"), QStringLiteral("https")}.contains(url.scheme()) ||
            url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
            err() << "not a WebDAV folder address: " << address << Qt::endl;
            return 1;
        }
        input.address = url;
    }
    if (!session.load())
        return VaultSession::finish(2);
    DatabaseModel &database = session.database();
    if (input.address) {
        database.setCloudWithName(SyncNames::Kind::webdav);
    } else if (database.cloudName() != SyncNames::Kind::webdav) {
        err() << "no WebDAV account yet: give --webdav URL --webdav-user USER" << Qt::endl;
        return VaultSession::finish(2);
    }
    if (input.address || database.cloud()->state() != Cloud::Authenticated) {
        QString message;
        if (!signIn(database, !input.address, input, &message))
            return printSyncError(SyncNames::ErrorCode::Authentication, message);
    }
    if (!Reachability::isReachable()) {
        err() << "the network cannot be reached" << Qt::endl;
        return VaultSession::finish(2);
    }
    if (overwrite)
        database.overwriteCloudDatabase();
    else
        database.syncDatabase();
    const QString outcome =
        VaultSession::waitForUpdate(database, {SyncNames::syncDatabaseCompletion, SyncNames::syncDatabaseFail});
    if (outcome == SyncNames::syncDatabaseFail) {
        return printSyncError(database.lastSyncError(), database.syncErrorText(), database.lastSyncErrorInfo());
    }
    const int code = session.finishSaving(0);
    if (code == 0)
        out() << "sync ok" << Qt::endl;
    return code;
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
        return list(*session, false);
    if (command == QLatin1String("list") && rest == QStringList{QStringLiteral("--all")})
        return list(*session, true);
    if (command == QLatin1String("show"))
        return show(*session, rest);
    if (command == QLatin1String("import"))
        return importFiles(*session, rest);
    if (command == QLatin1String("delete-card"))
        return deleteCard(*session, rest);
    if (command == QLatin1String("sync"))
        return sync(*session, rest);
    return usage(vaultUsage);
}
