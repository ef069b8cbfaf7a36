#pragma once

#include "Commands.h"

#include "platform/KeychainStore.h"
#include "platform/MemoryKeychainStore.h"
#include "platform/Paths.h"
#include "storage/DatabaseService.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"
#include "sync/CloudDriver.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <memory>
#include <optional>

inline const QString vaultUsage = QStringLiteral(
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
inline constexpr qint64 requestTimeoutMs = 30000;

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
        installWiring(std::make_shared<MemoryKeychainStore>());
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
        // An account of a cloud this tool has no driver for: the network tool runs the command.
        const QString kind = session.m_database ? session.m_database->cloudName() : QString();
        if (!toolGoesOnline() && !kind.isEmpty() && kind != SyncNames::Kind::none &&
            !CloudDriverRegistry::hasDriver(kind)) {
            handToNetworkTool();
            return std::nullopt;
        }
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
