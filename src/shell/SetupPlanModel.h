#pragma once

#include "foundation/ObservableModel.h"
#include "shell/SetupPlanTask.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

// The checklist of first steps after a database is created or restored. The ids still to do are
// stored in the settings ("setup_tasks_to_do"); a task is done exactly when its id is not listed,
// so a fresh installation has nothing to do until setup calls undoAll(). Every change posts
// "setup_plan_updated" on the main queue. Main thread.
class SetupPlanModel : public ObservableModel {
public:
    static SetupPlanModel &instance();
    // A model of its own (tests); withTouchID decides whether the biometric task exists.
    explicit SetupPlanModel(bool withTouchID);

    const QList<SetupPlanTask> &tasks() const { return m_tasks; }
    const QStringList &tasksToDo() const { return m_tasksToDo; }
    qint64 total() const { return m_tasks.size(); }
    qint64 done() const { return total() - m_tasksToDo.size(); }

    bool isShowPlan() const { return m_isShowPlan; }
    // Posts "is_show_setup_plan_changed" even when the value is unchanged.
    void setIsShowPlan(bool show);

    bool isTaskDone(const QString &taskId) const;
    // Never lists an id twice; posts and stores even when nothing changed.
    void setTaskDone(const QString &taskId, bool done);
    void doAll();
    void undoAll();
    // Part of erasing all data: nothing left to do, and nothing posted.
    void eraseData();

private:
    void populateTasks(bool withTouchID);
    void storeAndNotify();

    bool m_isShowPlan = false;
    QList<SetupPlanTask> m_tasks;
    QStringList m_tasksToDo;
};
