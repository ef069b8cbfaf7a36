/*
 * Shows the setup tasks as rows of SetupPlanCell under a progress header. The buttons change only
 * the model; its notices come back through the observers to update(), which fits the number of
 * rows to the tasks, fills them again and shows or hides the panel. The observers hang on
 * m_observerToken until windowWillClose removes them.
 */
#include "shell/ui/SetupPlanViewController.h"

#include "platform/Strings.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/SetupPlanCell.h"
#include "shell/ui/SetupProgressViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Only a reference to the model is kept, so a model passed in must outlive the panel.
SetupPlanViewController::SetupPlanViewController(SetupPlanActions actions, SetupPlanModel *model, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_model(model ? *model : SetupPlanModel::instance()) {
    setObjectName(QStringLiteral("SetupPlanViewController"));
    m_headerField = Outlet::named(new QLabel(this), QStringLiteral("headerField"));
    QFont font = m_headerField->font();
    font.setBold(true);
    m_headerField->setFont(font);
    auto *hideButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("hide_button")), this),
                                     QStringLiteral("hide_button"));
    auto *checkAllButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("check_all_button")), this),
                                         QStringLiteral("check_all_button"));
    connect(hideButton, &QPushButton::clicked, this, [this] { m_model.setIsShowPlan(false); });
    connect(checkAllButton, &QPushButton::clicked, this, [this] { m_model.doAll(); });

    auto *rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    // Has to be in place before the first update(), which takes count() - 1 as the number of rows.
    m_rows->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(rowsHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkAllButton);
    buttons->addStretch();
    buttons->addWidget(hideButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headerField);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    update();
    // The number is not used; the shared pointer is what names this observer when it is removed.
    m_observerToken = std::make_shared<int>(0);
    QPointer<SetupPlanViewController> self(this);
    for (const QString &name : {ShellNames::setupPlanUpdated, ShellNames::isShowSetupPlanChanged}) {
        m_model.addObserver(
            m_observerToken,
            [self](int &, const Update &) {
                if (self)
                    self->update();
            },
            name);
    }
}

SetupPlanViewController::~SetupPlanViewController() {
    windowWillClose();
}

// Runs on closing and again from the destructor. The reset token makes the second call return at
// once.
void SetupPlanViewController::windowWillClose() {
    if (!m_observerToken)
        return;
    m_model.removeObserver(m_observerToken);
    m_observerToken.reset();
}

// Hides QWidget::update(), so a call through this class refills the panel and does not just ask
// for a repaint.
void SetupPlanViewController::update() {
    m_headerField->setText(SetupProgressViewController::progressText(m_model));
    const QList<SetupPlanTask> &tasks = m_model.tasks();
    // One row per task, reused; the stretch stays last.
    while (m_rows->count() - 1 < tasks.size())
        m_rows->insertWidget(m_rows->count() - 1, new SetupPlanCell(m_model, m_actions));
    // Removes from the end, just before the stretch. With 5 rows and 3 tasks count() is 6, so
    // items 4 and then 3 are taken.
    while (m_rows->count() - 1 > tasks.size()) {
        QLayoutItem *item = m_rows->takeAt(m_rows->count() - 2);
        // A row may hold the button whose click finished its task.
        WidgetUtils::retireLater(item->widget(), this);
        // takeAt hands over the layout item but not its widget, so the two are disposed of
        // separately.
        delete item;
    }
    // The cast holds because the items before the stretch are all made by the first loop above.
    for (int i = 0; i < tasks.size(); ++i)
        static_cast<SetupPlanCell *>(m_rows->itemAt(i)->widget())->setTask(tasks.at(i));
    setHidden(!m_model.isShowPlan());
}
