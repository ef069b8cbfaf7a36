#include "shell/ui/SetupPlanCell.h"

#include "platform/Strings.h"
#include "platform/ui/TintedImage.h"
#include "shell/SetupPlanModel.h"
#include "shell/ui/Outlet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

SetupPlanCell::SetupPlanCell(SetupPlanModel &model, const SetupPlanActions &actions, QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(actions) {
    setObjectName(QStringLiteral("setup_plan_cell"));
    m_checkBox = Outlet::named(new QCheckBox(this), QStringLiteral("checkBox"));
    m_imageView = new QLabel(this);
    m_textField = Outlet::named(new QLabel(this), QStringLiteral("textField"));
    m_textField->setWordWrap(true);
    m_doButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("do_button")), this),
                               QStringLiteral("doButton"));
    // A click on the check box toggles through the model; the row redraws from its update.
    connect(m_checkBox, &QCheckBox::clicked, this, &SetupPlanCell::checkButtonDidClick);
    connect(m_doButton, &QPushButton::clicked, this, &SetupPlanCell::doButtonDidClick);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_checkBox);
    layout->addWidget(m_imageView);
    layout->addWidget(m_textField, 1);
    layout->addWidget(m_doButton);
}

void SetupPlanCell::setTask(const SetupPlanTask &task) {
    m_task = task;
    const bool done = m_model.isTaskDone(task.taskId());
    m_checkBox->setChecked(done);
    m_checkBox->setAccessibleName(task.name());
    // A template picture takes the text colour, so it reads in a light and a dark palette.
    m_imageView->setPixmap(
        TintedImage::pixmap(task.iconName(), palette().color(QPalette::WindowText), 20, devicePixelRatioF()));
    QFont font = m_textField->font();
    font.setStrikeOut(done);
    m_textField->setFont(font);
    m_textField->setText(task.name());
    // Every row has a "Do" button: the description tells which task it does.
    m_doButton->setAccessibleDescription(task.name());
}

void SetupPlanCell::checkButtonDidClick() {
    if (m_task)
        m_model.setTaskDone(m_task->taskId(), !m_model.isTaskDone(m_task->taskId()));
}

void SetupPlanCell::doButtonDidClick() {
    if (!m_task)
        return;
    const SetupPlanTask task = *m_task;
    if (m_actions.perform(task.taskId(), window()))
        m_model.setTaskDone(task.taskId(), true);
}
