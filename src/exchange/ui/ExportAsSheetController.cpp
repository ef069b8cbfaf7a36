/*
 * Shows a window-modal sheet with one radio button per export format and reports the choice
 * through a callback. begin() creates and opens the sheet, a click on a radio button passes its
 * row to the model, and the model decides whether Export is enabled, which extension results and
 * whether a confirmation is needed. The Export and Cancel buttons both finish through end(), which
 * closes the sheet and then runs the callback.
 */
#include "exchange/ui/ExportAsSheetController.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/Outlet.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExportAsSheetController::ExportAsSheetController(const QString &databaseName, QWidget *window)
    : QDialog(window), m_databaseName(databaseName) {
    setObjectName(QStringLiteral("ExportAsSheetController"));
    setWindowModality(Qt::WindowModal);
    // Qt deletes the sheet on closing, so it must be created with new, as begin() does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::localized(QStringLiteral("export_as_title")));
    auto *layout = new QVBoxLayout(this);
    auto *titleField = named(new QLabel(Strings::localized(QStringLiteral("export_as_title"))), u"titleField"_qs);
    QFont titleFont = titleField->font();
    titleFont.setBold(true);
    titleField->setFont(titleFont);
    auto *textField = named(new QLabel(Strings::localized(QStringLiteral("export_as_text"))), u"textField"_qs);
    textField->setWordWrap(true);
    layout->addWidget(titleField);
    layout->addWidget(textField);
    m_matrix = new QButtonGroup(this);
    m_matrix->setObjectName(QStringLiteral("matrix"));
    // The row is both the button's id and the index given to the model, so this order must match
    // the model's order of formats.
    const QStringList keys{QStringLiteral("xml_format_text"), QStringLiteral("txt_format_text"),
                           QStringLiteral("csv_format_text")};
    for (int row = 0; row < keys.size(); ++row) {
        auto *cell = named(new QRadioButton(Strings::localized(keys.at(row))), keys.at(row));
        m_matrix->addButton(cell, row);
        layout->addWidget(cell);
    }
    auto *buttons = new QDialogButtonBox;
    m_cancelButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
              u"cancelButton"_qs);
    m_exportButton =
        named(buttons->addButton(Strings::localized(QStringLiteral("export_button")), QDialogButtonBox::AcceptRole),
              u"exportButton"_qs);
    m_exportButton->setDefault(true);
    // Stays off until setSelectedIndex picks a format the model accepts.
    m_exportButton->setEnabled(false);
    layout->addStretch();
    layout->addWidget(buttons);
    connect(m_matrix, &QButtonGroup::idClicked, this, [this](int row) { setSelectedIndex(row); });
    connect(m_exportButton, &QPushButton::clicked, this, &ExportAsSheetController::exportButtonDidClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &ExportAsSheetController::cancelButtonDidClick);
}

void ExportAsSheetController::begin(const QString &databaseName, QWidget *window, Completion completion) {
    auto *sheet = new ExportAsSheetController(databaseName, window);
    sheet->m_completion = std::move(completion);
    sheet->open();
}

// The button to check is read back from the model, so the display follows what the model holds.
// setChecked does not emit idClicked, so this does not call itself again.
void ExportAsSheetController::setSelectedIndex(qsizetype index) {
    m_model.setSelectedIndex(index);
    if (QAbstractButton *cell = m_matrix->button(int(m_model.selectedIndex())))
        cell->setChecked(true);
    m_exportButton->setEnabled(m_model.isExportEnabled());
}

void ExportAsSheetController::exportButtonDidClick() {
    // The method is public and can be called without the button, so its disabled state is not
    // enough.
    if (!m_model.isExportEnabled())
        return;
    const QString ext = m_model.ext();
    if (!m_model.needsConfirmation()) {
        end(ext);
        return;
    }
    auto alert = CustomAlert::alertWithMessage(
        m_databaseName,
        {Strings::localized(QStringLiteral("ok_button")), Strings::localized(QStringLiteral("cancel_button"))},
        Strings::localized(QStringLiteral("confirm_export_query")), CustomAlert::WarningStyle);
    // The sheet may be gone before the alert is answered, hence the guarded pointer. The extension
    // is captured by value, so the answer applies to the format that was asked about. Any answer
    // but the first button leaves the sheet open.
    const QPointer<ExportAsSheetController> self(this);
    CustomAlert::beginSheetModal(std::move(alert), this, [self, ext](int answer) {
        if (self && answer == CustomAlert::firstButtonReturn)
            self->end(ext);
    });
}

void ExportAsSheetController::cancelButtonDidClick() {
    end(QString());
}

// The callback is moved into a local first, so a second call finds none and it cannot run twice.
// An empty extension means cancelled.
void ExportAsSheetController::end(const QString &ext) {
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (ext.isEmpty())
        reject();
    else
        accept();
    if (completion)
        completion(ext);
}
