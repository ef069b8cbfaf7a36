#pragma once

#include "sync/SyncModel.h"

#include <memory>

class Model;

// The top layer of a database model: owns the card model and adds renaming the database and
// changing its master password. The list of databases creates every database model as one of
// these. Always owned by a std::shared_ptr.
class DatabaseModel : public SyncModel {
public:
    explicit DatabaseModel(const QString &fileName);
    ~DatabaseModel() override;

    std::shared_ptr<Model> model() const override { return m_model; }

    // The layers' reset, then "database_update" once more.
    void reset() override;
    // Erases the keychain item under the current name and posts the rename. The caller has checked
    // the new name; the task refuses one that another database file has.
    void renameDatabase(const QString &newName);
    // Loaded databases only: keeps and stores the new password, re-encrypts the file with it and
    // hands the old one to the next synchronisation, since the cloud copy is still encrypted with it.
    void changePassword(const QString &password);

    // Reports of the rename task, on the database's queue.
    void renameDatabaseDidCompleteWithFileName(const QString &fileName);
    void renameDatabaseDidFail();

private:
    std::shared_ptr<Model> m_model;
};
