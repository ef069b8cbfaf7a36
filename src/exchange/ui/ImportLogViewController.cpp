/*
 * Shows the conversion log and lets the user finish or cancel the import. The page keeps no state
 * of its own: refresh copies the text and the Finish state from the model, once at the end of the
 * constructor and again when the owning sheet calls it. Both buttons pass straight to the model,
 * and the page itself closes nothing.
 */
#include "exchange/ui/ImportLogViewController.h"

#include "exchange/ImportWizardModel.h"
#include "platform/Strings.h"
#include "platform/ui/Outlet.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ImportLogViewController::ImportLogViewController(std::shared_ptr<ImportWizardModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)) {
    setObjectName(QStringLiteral("ImportLogViewController"));
    setWindowTitle(Strings::localized(QStringLiteral("convertion_log_title")));
    auto *layout = new QVBoxLayout(this);
    m_titleField = named(new QLabel(Strings::localized(QStringLiteral("convertion_log_title"))), u"titleField"_qs);
    QFont titleFont = m_titleField->font();
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    m_logField = named(new QPlainTextEdit, u"logField"_qs);
    m_logField->setReadOnly(true);
    m_logField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox;
    m_cancelButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
              u"cancelButton"_qs);
    m_finishButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("finish_button")), QDialogButtonBox::AcceptRole),
              u"finishButton"_qs);
    m_finishButton->setDefault(true);
    layout->addWidget(m_titleField);
    layout->addWidget(m_logField, 1);
    layout->addWidget(buttons);
    connect(m_finishButton, &QPushButton::clicked, this, [this] { m_model->finish(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_model->cancel(); });
    // Needs m_logField and m_finishButton, so it comes after both are created.
    refresh();
}

void ImportLogViewController::refresh() {
    // setPlainText resets the cursor and the scroll position, so an unchanged log is left alone
    // and the reader keeps their place.
    if (m_logField->toPlainText() != m_model->log())
        m_logField->setPlainText(m_model->log());
    m_finishButton->setEnabled(m_model->isFinishEnabled());
}
