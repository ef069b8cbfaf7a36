/*
 * Displays a fixed log text in a read-only sheet with Copy and Close. The text is handed over at
 * construction and kept in m_text, which feeds both the view and the clipboard. Copying leaves the
 * sheet open, so it can be repeated; Close ends it.
 */
#include "shell/ui/LogSheetController.h"

#include "platform/Strings.h"
#include "shell/ClipboardModel.h"
#include "shell/ui/Outlet.h"
#include "widgets/SheetLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

LogSheetController::LogSheetController(QString text, QObject *parent)
    : SheetController(parent), m_text(std::move(text)) {}

void LogSheetController::buildSheet(QDialog *dialog) {
    dialog->setObjectName(QStringLiteral("LogSheetController"));
    auto *layout = new QVBoxLayout(dialog);
    SheetLayout::addTitle(layout, dialog)->setText(Strings::localized(QStringLiteral("log_title")));
    auto *textView = Outlet::named(new QPlainTextEdit(dialog), QStringLiteral("textView"));
    textView->setReadOnly(true);
    // A fixed-pitch font keeps columns in the log aligned.
    textView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textView->setPlainText(m_text);
    textView->setMinimumSize(520, 320);
    layout->addWidget(textView, 1);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *copyButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("copy_text_button")), QDialogButtonBox::ActionRole),
        QStringLiteral("copy_text_button"));
    QPushButton *closeButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("close_button")), QDialogButtonBox::AcceptRole),
        QStringLiteral("close_button"));
    // Return closes the sheet and does not copy.
    closeButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this, &LogSheetController::theCopyButtonDidClick);
    connect(closeButton, &QPushButton::clicked, this, &LogSheetController::endSheet);
    layout->addWidget(buttons);
}

// Copies the stored text as a whole, whatever part of it is selected in the view.
void LogSheetController::theCopyButtonDidClick() {
    ClipboardModel::instance().copyText(m_text, false);
}
