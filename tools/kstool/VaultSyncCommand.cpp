#include "VaultSession.h"

#include "platform/Reachability.h"
#include "sync/Cloud.h"
#include "sync/WebDavSettingsModel.h"

#include <QUrl>

namespace {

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

int runVaultSync(VaultSession &session, QStringList arguments) {
    return sync(session, std::move(arguments));
}
