/*
 * Shows the state of the last breached-password check and opens the sheet that runs a new one. It
 * follows two models: the label list decides whether the strip is visible, and the password model
 * supplies the time in the text. Both observers share one token and live until windowWillClose or
 * the destructor. The layout switches between a row and a column as the width changes.
 */
#include "shell/ui/CompromisedPasswordsViewController.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "shell/ui/CompromisedPasswordsSheetController.h"
#include "shell/ui/Outlet.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/LabelListModel.h"
#include "storage/MLabel.h"
#include "storage/StorageConstants.h"
#include "tools/ToolsConstants.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

CompromisedPasswordsViewController::CompromisedPasswordsViewController(CompromisedPasswordsModel *model,
                                                                       LabelListModel *labels, QWidget *parent)
    : QWidget(parent), m_model(model ? *model : CompromisedPasswordsModel::instance()),
      m_labels(labels ? *labels : LabelListModel::instance()) {
    setObjectName(QStringLiteral("CompromisedPasswordsViewController"));
    m_lastCheckField = Outlet::named(new QLabel(this), QStringLiteral("lastCheckField"));
    // A narrow list leaves the text two lines of the strip's height rather than clipping it.
    m_lastCheckField->setWordWrap(true);
    m_checkPasswordsButton =
        Outlet::named(new QPushButton(Strings::localized(QStringLiteral("check_passwords_button")), this),
                      QStringLiteral("checkPasswordsButton"));
    connect(m_checkPasswordsButton, &QPushButton::clicked, this,
            &CompromisedPasswordsViewController::checkPasswordsButtonDidClick);
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(4);
    m_layout->addWidget(m_lastCheckField, 1);
    m_layout->addWidget(m_checkPasswordsButton);
    // The observers report only later changes, so the first state has to be read here.
    updateView();
    updateLastCheck();

    m_observerToken = std::make_shared<int>(0);
    // The guarded pointer turns an update that arrives after the strip's destruction into a no-op.
    QPointer<CompromisedPasswordsViewController> self(this);
    m_labels.addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->updateView();
        },
        Storage::UpdateName::currentLabelChange);
    m_model.addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->updateLastCheck();
        },
        ToolsConstants::compromisedPasswordsModelUpdate);
}

CompromisedPasswordsViewController::~CompromisedPasswordsViewController() {
    windowWillClose();
}

// Can run twice, first for the closing window and then from the destructor; the missing token ends
// the second call. The strip keeps its last text and visibility afterwards.
void CompromisedPasswordsViewController::windowWillClose() {
    if (!m_observerToken)
        return;
    m_labels.removeObserver(m_observerToken);
    m_model.removeObserver(m_observerToken);
    m_observerToken.reset();
}

void CompromisedPasswordsViewController::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The text keeps at least twice the button's width beside it, or goes above it.
    const bool narrow = width() < 3 * m_checkPasswordsButton->sizeHint().width();
    m_layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In the column the button sits at the right edge; the empty alignment undoes that when the
    // row returns.
    m_layout->setAlignment(m_checkPasswordsButton, narrow ? Qt::AlignRight : Qt::Alignment());
}

// Hides the whole strip, button included, under any other current label.
void CompromisedPasswordsViewController::updateView() {
    setHidden(m_labels.currentLabelId() != LabelId::compromisedPasswords);
}

void CompromisedPasswordsViewController::updateLastCheck() {
    // No time means that no finished check is known, and the text then says so instead of showing
    // a date.
    const std::optional<QDateTime> time = m_model.lastCheckTime();
    m_lastCheckField->setText(
        time ? QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("last_check_completed_text")),
                                           MiscUtils::timeStringFromDate(*time))
             : Strings::localized(QStringLiteral("not_checked_text")));
}

void CompromisedPasswordsViewController::checkPasswordsButtonDidClick() {
    // The sheet gets the strip's own model, so its check runs on the model this strip observes.
    auto *sheet = new CompromisedPasswordsSheetController(&m_model);
    sheet->beginSheet(window(), nullptr);
}
