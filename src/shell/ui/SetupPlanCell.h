#pragma once

#include "shell/SetupPlanTask.h"
#include "shell/ui/SetupPlanActions.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class SetupPlanModel;

// One row of the setup plan: a check box, the task's icon and name (struck through when done) and
// its do button, which opens the task's window and marks the task done once it opened.
class SetupPlanCell : public QWidget {
    Q_OBJECT
public:
    SetupPlanCell(SetupPlanModel &model, const SetupPlanActions &actions, QWidget *parent = nullptr);

    void setTask(const SetupPlanTask &task);
    void checkButtonDidClick();
    void doButtonDidClick();

private:
    SetupPlanModel &m_model;
    const SetupPlanActions &m_actions;
    std::optional<SetupPlanTask> m_task;
    QCheckBox *m_checkBox;
    QLabel *m_imageView;
    QLabel *m_textField;
    QPushButton *m_doButton;
};
