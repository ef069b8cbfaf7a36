#pragma once

#include "DatabaseServiceTask.h"

// Base of the tasks that act on one database: holds its name and task code.
class DatabaseTask : public DatabaseServiceTask {
public:
    explicit DatabaseTask(QString databaseName);

    QString databaseName() const override;
    qint64 what() const override;

protected:
    // Each subclass sets its code in its constructor.
    void setTheWhat(qint64 what);

private:
    qint64 theWhat_ = Storage::TaskCode::None;
    QString theDatabaseName_;
};
