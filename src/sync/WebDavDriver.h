#pragma once

#include "platform/KeychainStore.h"
#include "platform/Seam.h"
#include "sync/CloudDriver.h"
#include "sync/WebDavMultiStatusResponse.h"
#include "sync/WebDavSettings.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>

class WebDavClient;
class WebDavSettingsModel;

// The cloud driver of a WebDAV server (kind "webdav"): the database file lives in one folder of one
// account. Revisions are entity tags as the server sends them; two entity tags that differ only in
// the weak mark "W/" are the same revision. A server without entity tags (nginx) gives dates to the
// second: the revision is then the last-modified text and the length, marked unconfirmed when read
// back after this device's upload or within the second of its write (see SyncNames::WebDav).
//
// The account settings live in the database configuration ("webdav_settings", without the password);
// the password lives in the keychain, one item per database. Signing in shows the account settings
// sheet, which accepts an account only after the connection test passes.
//
// Failures: a 401 answer (wrong user or password) becomes "sync_error" 2 with the request's error
// underneath; a 404 while reading a revision means there is no file; an answer the client cannot read
// as a multi-status, or one that lists nothing for the file, is "sync_error" 1, never "no file";
// other request errors come back as the client made them.
class WebDavDriver : public CloudDriver {
public:
    // Shows the account settings sheet for the model, from the controller, on the main thread. The
    // sheet calls WebDavSettingsModel::endSheet() when it closes; the model outlives that call.
    using SheetPresenter = std::function<void(QObject *controller, WebDavSettingsModel *sheet)>;

    // The driver of a database's account: loads its stored settings.
    explicit WebDavDriver(Cloud &cloud);
    // A driver of the given settings alone, for the connection test; nothing is stored.
    explicit WebDavDriver(const WebDavSettings &settings);
    ~WebDavDriver() override;

    // The interface's sheet, plugged in at start-up; unplugged (tools), a sign-in fails at once.
    static Seam<SheetPresenter> sheetPresenterSeam;

    // The settings of earlier versions were an application-wide keyed archive of the platform this
    // program came from; no decoder for it exists here, so it is reported and left alone.
    void migrate() override;
    // Sign-in starts from empty settings; a re-sign-in edits a copy of the current ones.
    void authenticateFromController(QObject *controller) override;
    void reauthenticateFromController(QObject *controller) override;
    void authenticateFromController(QObject *controller, const WebDavSettings &settings);
    // Closes the open sheet, which reports "User canceled authentication".
    void cancelAuthentication() override;
    // The provider title (or the base address) and the login name; none for invalid settings.
    std::optional<CloudUserInfo> userInfo() override;
    // Builds the client on first use; code 2 "Invalid settings" for incomplete settings.
    bool prepare(Error *error) override;
    // Erases the stored settings; those in memory stay until the driver goes.
    void reset() override;

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    // The revision check is the base's: read the revision, then upload or refuse.
    using CloudDriver::uploadFile;
    bool isSameRevision(const QString &stored, const QString &expected) const override;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    // The file is stored whole or not at all: PUT to a temporary name in the same folder, its size
    // checked where the server lists one, then MOVE over the file; the temporary file is deleted on
    // failure (and, for a database, stale leftovers after success: see deleteLeftovers()). Then the
    // file's revision is read anew. statusCode: the HTTP status of the failed request's answer, 0
    // when none arrived.
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data, Error *error,
                                      int *statusCode = nullptr);
    // Creates the missing folders of the account's folder; failures are left to the next request.
    void makeDir();
    // MKCOL of one folder (a plain path), sent with the trailing slash of a collection's address.
    bool makeDir(const QString &path, Error *error);
    // Creates the folders, uploads a test file of random bytes under a name of its own and deletes
    // it again, then the stale leftovers of earlier tests. On failure, the message to show the user.
    bool test(QString *message);

    WebDavSettings settings() const;
    // Takes new settings, stores them and drops the client so the next request uses them.
    void setSettings(const WebDavSettings &settings);
    void saveSettings();
    void loadSettings();
    void eraseSettings();

    // PROPFIND (depth 1, all properties) of a plain path; serverTime: the answer's Date, when it
    // has one.
    std::optional<QList<WebDavMultiStatusResponse>> filesAtPath(const QString &path, Error *error,
                                                                int *statusCode = nullptr,
                                                                std::optional<QDateTime> *serverTime = nullptr);
    // The entity tag, else the last-modified text and the length; code 1 "Failed to get file
    // revision" without both. A date revision is unconfirmed unless the server's clock (the
    // answer's Date) shows its second long past and it was not read back after this device's own
    // write (justWritten); without a server time it is always unconfirmed.
    static std::optional<QString> revisionFromResponse(const WebDavMultiStatusResponse &response, Error *error);
    static std::optional<QString> revisionFromResponse(const WebDavMultiStatusResponse &response,
                                                       const std::optional<QDateTime> &serverTime, bool justWritten,
                                                       Error *error);
    // Logs a failed request as "<spot>: <description>" and maps a 401 answer to code 2 (and a 2xx
    // answer that is no readable multi-status to code 1).
    static void handleError(Error *error, int statusCode, const QString &spot);
    // The path percent-encoded as a URL path: letters, digits and ! $ & ' ( ) * + , - . / : = @ _ ~
    // stay, everything else (the percent sign too) becomes percent-encoded UTF-8.
    static QString encodedPath(const QString &path);

    // The keychain item of a database's WebDAV password follows its database.
    static void renamePassword(const QString &oldDatabaseName, const QString &newDatabaseName);
    static void erasePassword(const QString &databaseName);
    static QString keychainServiceForDatabaseName(const QString &databaseName);

private:
    struct Answer;
    // Whether the keychain call succeeded; a failure other than a missing item is logged.
    static bool keychainCall(const KeychainStore::Result &result, const char *spot);
    using Starter = std::function<void(WebDavClient &client, const CloudCall &call,
                                       const std::function<void(int statusCode, const Error &error)> &fail)>;

    // One client request through the bridge; prepares the client first when needed.
    Answer perform(const Starter &start);
    // GET, PUT, DELETE, MOVE (with overwrite, to `destination`) or MKCOL of a percent-encoded path;
    // the result is the body of a GET answer.
    Answer send(const QByteArray &method, const QString &path, const QByteArray &body = QByteArray(),
                const QString &destination = QString());
    Answer propfind(const QString &path);
    std::optional<QString> revision(const QString &fileName, Error *error, int *statusCode, bool justWritten);
    // Deletes what interrupted work left in the folder: upload files of the file and of connection
    // tests older than staleUploadSeconds by the time in their names, and connection-test files
    // that old by the server's dates. Failures are left to the next time.
    void deleteLeftovers(const QString &fileName);
    // The client, built on first use; none for invalid settings.
    std::shared_ptr<WebDavClient> preparedClient(Error *error);
    bool isDetached() const { return m_isDetached; }
    void sheetDidEnd(WebDavSettingsModel *sheet);

    const bool m_isDetached;
    mutable std::mutex m_mutex; // guards the settings and the client
    WebDavSettings m_settings;
    std::shared_ptr<WebDavClient> m_manager;
    QPointer<WebDavSettingsModel> m_sheet; // main thread
};
