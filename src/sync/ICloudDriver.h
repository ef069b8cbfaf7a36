#pragma once

#include "platform/CloudRecordStore.h"
#include "platform/Seam.h"
#include "sync/CloudDriver.h"

#include <QPointer>
#include <functional>
#include <memory>

// The cloud driver of iCloud (kind "icloud"): each database file is one record of type
// "kst_database" in the user's private record store (CloudRecordStore::shared()), named by the file
// name, with the file's bytes in its asset field "data". The revision is the record's change tag.
//
// The account is the computer's, so there is no sign-in of our own: signing in only checks that an
// account is there; without one the user is told so and the sign-in fails with "sync_error" 2
// "Not authorized". A store error "not authenticated" in a file operation becomes "sync_error" 2
// with the store's error underneath; a missing record is "no file"; other store errors come back
// unchanged.
class ICloudDriver : public CloudDriver {
public:
    // Shows an alert from the controller on the main thread and calls done with the pressed button
    // (1000 for the first) once it closes.
    using AlertPresenter =
        std::function<void(QObject *controller, const QString &message, const QString &informativeText,
                           const QStringList &buttons, std::function<void(int answer)> done)>;

    explicit ICloudDriver(Cloud &cloud);
    ~ICloudDriver() override;

    // The interface's alert, plugged in at start-up; unplugged (tools), a failed account check is
    // reported at once.
    static Seam<AlertPresenter> alertPresenterSeam;

    // Checks the account; the outcome reaches the Cloud on the main thread.
    void authenticateFromController(QObject *controller) override;
    void authenticationDidComplete();
    // Tells the user there is no usable account, then reports the failure.
    void authenticationDidFail(QObject *controller);

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    // The revision check is the base's: read the change tag, then save or refuse.
    using CloudDriver::uploadFile;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    // Saves the bytes as the file's record whatever the stored record's change tag; answers the new tag.
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data, Error *error);
    // The stored record, with its asset when withData; none without an error when there is none.
    std::optional<CloudRecordStore::Record> recordWithName(const QString &recordName, bool withData, Error *error);
    static bool isNotFoundError(const CloudRecordStore::FetchResult &result, const QString &recordName);
    static std::optional<QByteArray> loadDataFromRecord(const CloudRecordStore::Record &record, Error *error);
    // Writes the bytes to a new temporary asset file and points the record's "data" at it; answers
    // the file's path.
    static std::optional<QString> saveData(const QByteArray &data, CloudRecordStore::Record &record, Error *error);
    // Logs "<spot>: <description>"; "not authenticated" becomes "sync_error" 2 with it underneath.
    static void handleError(Error *error, const QString &spot);

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
