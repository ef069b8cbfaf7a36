#pragma once

#include "platform/Seam.h"
#include "sync/CloudDriver.h"
#include "sync/GDriveDriverService.h"
#include "sync/OAuthTokens.h"
#include "sync/RestClient.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class OAuthLoopbackClient;
class GDriveDriverSheetModel;

// The cloud driver of Google Drive (kind "gdrive"): each database file is one Drive file of the same
// name, either in the application's hidden data space ("appDataFolder") or in the root folder of the
// user's Drive, as chosen per database before signing in ("gdrive_location"; only "app_folder"
// selects the data space). Revisions are the file's MD5 checksum, else its modification time text.
//
// Signing in: the location sheet, then the browser sign-in of OAuthLoopbackClient with the
// location's scope (the browser it opens is OAuthLoopbackClient's). The authorisation (with its
// refresh token) lives only in the keychain, under the item name kept in "gdrive_keychain_item_name";
// the service addresses and the client are settings (GDriveDriverSettings).
//
// Failures: a refused refresh token or an API status of 401 or 403 signs the database out (reset)
// and becomes "sync_error" 2 with the received error underneath; other failures come back unchanged.
class GDriveDriver : public CloudDriver {
public:
    // Shows the location sheet for the model, from the controller, on the main thread. The sheet
    // calls one of the model's ending operations; the model outlives that call.
    using SheetPresenter = std::function<void(QObject *controller, GDriveDriverSheetModel *sheet)>;

    // One Drive file as the API describes it (the members the driver asks for).
    struct File {
        QString id;
        QString name;
        QString mimeType;
        QString md5Checksum;
        QString modifiedTime;
    };

    explicit GDriveDriver(Cloud &cloud);
    ~GDriveDriver() override;

    // The interface's sheet, plugged in at start-up; unplugged (tools), a sign-in fails at once.
    static Seam<SheetPresenter> sheetPresenterSeam;
    // Run when the browser flow ends, to bring the program to the front.
    static Seam<std::function<void()>> activatorSeam;

    void migrate() override;
    void handleOpenURL(const QUrl &url) override;
    void authenticateFromController(QObject *controller) override;
    void reauthenticateFromController(QObject *controller) override;
    void configFromController(QObject *controller, const std::optional<QString> &location);
    // The browser sign-in with the stored location's scope.
    void doAuthenticateFromController(QObject *controller);
    void cancelAuthentication() override;
    void reset() override;
    bool prepare(Error *error) override;
    std::optional<CloudUserInfo> userInfo() override;

    std::optional<QString> location() const;
    void setLocation(const std::optional<QString> &location);
    bool isRootFolder() const;
    // The scope a sign-in asks for at the current location.
    QString scope() const;

    // The item name of this database's authorisation; made and stored on first use.
    QString keychainItemName();
    std::optional<OAuthTokens> loadAuthorization();
    void saveAuthorization(const OAuthTokens &tokens);
    // The redirect address of the browser sign-in in progress; empty otherwise.
    QUrl redirectUrl() const;

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    // The provider's own check: the found file's revision must be the expected one.
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data,
                                      const std::optional<QString> &revision, Error *error) override;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    // The first file the one-file query finds; none without an error when there is none.
    std::optional<File> fileWithName(const QString &fileName, Error *error);
    static std::optional<QString> revisionFromFile(const std::optional<File> &file, Error *error);
    std::optional<QString> insertFile(const QString &fileName, const QByteArray &data, Error *error);
    std::optional<QString> updateFile(const File &file, const QByteArray &data, Error *error);
    // Logs "<spot>: <description>"; a refused token or a 401/403 status resets the driver and
    // becomes "sync_error" 2 with the error underneath.
    void handleError(Error *error, const QString &spot);

    // The Drive query of one file, and of the listing, at the current location.
    QString fileQuery(const QString &fileName) const;
    QString listQuery() const;

private:
    // One Drive request through the bridge; none with the error on failure.
    std::optional<QByteArray> perform(const RestClient::Request &request, Error *error);
    // Every file of a search, following further pages (all of them unless firstOnly).
    std::optional<QList<File>> searchFiles(const QString &query, bool firstOnly, Error *error);
    std::shared_ptr<GDriveDriverService> service() const;
    std::shared_ptr<GDriveDriverService> makeService(const std::optional<OAuthTokens> &tokens);
    QUrl apiUrl(const QString &path, const QList<std::pair<QString, QString>> &query) const;
    void sheetDidEnd(GDriveDriverSheetModel *sheet);
    void flowDidEnd(const std::optional<OAuthTokens> &tokens, const Error &error);

    mutable std::mutex m_mutex; // guards the service
    std::shared_ptr<GDriveDriverService> m_service;
    QPointer<GDriveDriverSheetModel> m_sheet; // main thread
    QPointer<OAuthLoopbackClient> m_flow;     // main thread
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
