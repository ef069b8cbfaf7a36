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

#include <QHBoxLayout>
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
    auto *button = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("check_passwords_button")), this),
                                 QStringLiteral("checkPasswordsButton"));
    connect(button, &QPushButton::clicked, this, &CompromisedPasswordsViewController::checkPasswordsButtonDidClick);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_lastCheckField, 1);
    layout->addWidget(button);
    updateView();
    updateLastCheck();

    m_observerToken = std::make_shared<int>(0);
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

void CompromisedPasswordsViewController::windowWillClose() {
    if (!m_observerToken)
        return;
    m_labels.removeObserver(m_observerToken);
    m_model.removeObserver(m_observerToken);
    m_observerToken.reset();
}

void CompromisedPasswordsViewController::updateView() {
    setHidden(m_labels.currentLabelId() != LabelId::compromisedPasswords);
}

void CompromisedPasswordsViewController::updateLastCheck() {
    const std::optional<QDateTime> time = m_model.lastCheckTime();
    m_lastCheckField->setText(
        time ? QStringLiteral("%1 %2").arg(Strings::localized(QStringLiteral("last_check_completed_text")),
                                           MiscUtils::timeStringFromDate(*time))
             : Strings::localized(QStringLiteral("not_checked_text")));
}

void CompromisedPasswordsViewController::checkPasswordsButtonDidClick() {
    auto *sheet = new CompromisedPasswordsSheetController(&m_model);
    sheet->beginSheet(window(), nullptr);
}
