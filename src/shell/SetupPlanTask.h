#pragma once

#include <QString>
#include <functional>

class QObject;

// One entry of the setup plan: a stable id, the texts and icon named after it, and what its do
// button performs (given the window that holds the row). Whether it is done lives in the model.
class SetupPlanTask {
public:
    using Action = std::function<void(QObject *window)>;

    SetupPlanTask(QString taskId, Action doTask);

    const QString &taskId() const { return m_taskId; }
    // The localised text whose key is the task id.
    QString name() const;
    QString iconName() const { return m_taskId + QStringLiteral("_Template"); }
    void doTask(QObject *window) const;

    bool isDone() const;
    void setIsDone(bool done) const;

private:
    QString m_taskId;
    Action m_doTask;
};
