#pragma once

#include <QString>

// One entry of the setup plan: a stable id, the texts and icon named after it. What its do button
// opens belongs to the window that shows the plan; whether it is done lives in the model.
class SetupPlanTask {
public:
    explicit SetupPlanTask(QString taskId);

    const QString &taskId() const { return m_taskId; }
    // The localised text whose key is the task id.
    QString name() const;
    QString iconName() const { return m_taskId + QStringLiteral("_Template"); }

    bool isDone() const;
    void setIsDone(bool done) const;

private:
    QString m_taskId;
};
