#pragma once

#include "storage/DatabaseTask.h"

class XDatabase;

// Opens a database: reads, decrypts and inflates its file outside the document lock, then parses
// and re-scores the document under it, and reports to the database model. Does nothing for a
// database that is gone or already loaded.
class LoadDatabaseTask : public DatabaseTask {
public:
    LoadDatabaseTask(QString databaseName, QString password);

    const QString &password() const { return m_password; }
    void execute() override;

protected:
    // Brings the derived ratings of the cards up to date; true when any card changed. Called with
    // the document's lock held.
    virtual bool scoreDatabase(XDatabase &database);

private:
    QString m_password;
};
