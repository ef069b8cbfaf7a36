/*
 * Shows the chosen format's instructions and collects the files to import. The text is read from
 * the model once, in the constructor, so a format must be chosen before the page is built, and
 * another format needs a new page. Back and Cancel go straight to the model, while Next opens a
 * file panel whose selection reaches the model through filesChosen.
 */
#include "exchange/ui/ImportInstructionsViewController.h"

#include "exchange/ImportWizardModel.h"
#include "platform/Strings.h"
#include "platform/ui/Outlet.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ImportInstructionsViewController::ImportInstructionsViewController(std::shared_ptr<ImportWizardModel> model,
                                                                   QWidget *parent)
    : QWidget(parent), m_model(std::move(model)) {
    setObjectName(QStringLiteral("ImportInstructionsViewController"));
    setWindowTitle(Strings::localized(QStringLiteral("export_instructions_title")));
    auto *layout = new QVBoxLayout(this);
    // Both values go into one arg() call, so a percent marker inside the localized title is not
    // taken for a placeholder.
    m_titleField =
        named(new QLabel(QStringLiteral("%1: %2").arg(Strings::localized(QStringLiteral("export_instructions_title")),
                                                      m_model->format()->name())),
              u"titleField"_qs);
    QFont titleFont = m_titleField->font();
    titleFont.setBold(true);
    m_titleField->setFont(titleFont);
    m_instructionsField = named(new QPlainTextEdit(m_model->format()->instructions()), u"instructionsField"_qs);
    m_instructionsField->setReadOnly(true);
    auto *buttons = new QDialogButtonBox;
    m_cancelButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
              u"cancelButton"_qs);
    m_backButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("back_button")), QDialogButtonBox::ActionRole),
              u"backButton"_qs);
    m_nextButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("next_button")), QDialogButtonBox::AcceptRole),
              u"nextButton"_qs);
    m_nextButton->setDefault(true);
    layout->addWidget(m_titleField);
    layout->addWidget(m_instructionsField, 1);
    layout->addWidget(buttons);
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_model->back(); });
    connect(m_nextButton, &QPushButton::clicked, this, &ImportInstructionsViewController::chooseFiles);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_model->cancel(); });
}

void ImportInstructionsViewController::chooseFiles() {
    auto *panel = new QFileDialog(window());
    panel->setObjectName(QStringLiteral("openPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(m_model->allowsMultipleFiles() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    panel->setNameFilters(m_model->nameFilters());
    // The callback holds the model weakly and does not use this page, so an open panel neither
    // keeps the wizard model alive nor depends on the page; if the model is gone, the selection is
    // dropped.
    const std::weak_ptr<ImportWizardModel> model = m_model;
    // Dismissing the panel emits no filesSelected, so the wizard stays on this page.
    connect(panel, &QFileDialog::filesSelected, panel, [model](const QStringList &paths) {
        if (const auto wizard = model.lock())
            wizard->filesChosen(paths);
    });
    panel->open();
}
