#pragma once

#include "platform/Seam.h"
#include "storage/DatabaseServiceTask.h"

#include <functional>
#include <memory>

class LocalModel;

// Base of the tasks that act on one database: holds its name and task code, and finds the database
// model by that name when the task runs.
class DatabaseTask : public DatabaseServiceTask {
public:
    // Finds the database model of a name, or none when no such database is listed.
    using ModelResolver = std::function<std::shared_ptr<LocalModel>(const QString &databaseName)>;

    explicit DatabaseTask(QString databaseName);

    QString databaseName() const override;
    qint64 what() const override;

    // The model of this task's database at the moment of the call; none once the database is gone
    // (deleted, or dropped when the list of databases was rebuilt). Every task asks first and does
    // nothing without one. Callers cast it to the layer of the model chain they need.
    std::shared_ptr<LocalModel> databaseModel() const;

    // The list of databases, plugged in at start-up; unplugged, tasks find no model. Any thread.
    static Seam<ModelResolver> modelResolverSeam;

protected:
    // Each subclass sets its code in its constructor.
    void setTheWhat(qint64 what);

private:
    qint64 m_theWhat = Storage::TaskCode::None;
    QString m_theDatabaseName;
};
