/*
 * Shows how many setup tasks are done next to a button that asks the model to show the plan. The
 * text is drawn once on construction and again on each setupPlanUpdated notice, until
 * windowWillClose removes the observer.
 */
#include "shell/ui/SetupProgressViewController.h"

#include "platform/Strings.h"
#include "shell/SetupPlanModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

SetupProgressViewController::SetupProgressViewController(SetupPlanModel *model, QWidget *parent)
    : QWidget(parent), m_model(model ? *model : SetupPlanModel::instance()) {
    setObjectName(QStringLiteral("SetupProgressViewController"));
    m_textField = Outlet::named(new QLabel(this), QStringLiteral("textField"));
    auto *showButton = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("show_button")), this),
                                     QStringLiteral("show_button"));
    connect(showButton, &QPushButton::clicked, this, [this] { m_model.setIsShowPlan(true); });
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_textField, 1);
    layout->addWidget(showButton);
    update();
    m_observerToken = std::make_shared<int>(0);
    // Turns null when the widget is destroyed, so a notice that still arrives then does nothing.
    QPointer<SetupProgressViewController> self(this);
    m_model.addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->update();
        },
        ShellNames::setupPlanUpdated);
}

SetupProgressViewController::~SetupProgressViewController() {
    windowWillClose();
}

void SetupProgressViewController::windowWillClose() {
    if (!m_observerToken)
        return;
    m_model.removeObserver(m_observerToken);
    m_observerToken.reset();
}

// Static so that SetupPlanViewController can use the same text as its header without having a
// strip.
QString SetupProgressViewController::progressText(const SetupPlanModel &model) {
    return QStringLiteral("%1 %2/%3")
        .arg(Strings::localized(QStringLiteral("setup_text")))
        .arg(model.done())
        .arg(model.total());
}

void SetupProgressViewController::update() {
    m_textField->setText(text());
    // Equal counts hide the strip, which includes a plan without tasks (0 of 0). Unticking a task
    // makes them differ and brings it back.
    setHidden(m_model.done() == m_model.total());
}
