#pragma once

#include "widgets/SheetController.h"

class QPlainTextEdit;

// Shows the diagnostic log as it was when the sheet opened, with a copy button. The copied log is
// never cleared from the clipboard automatically.
class LogSheetController : public SheetController {
    Q_OBJECT
public:
    explicit LogSheetController(QString text, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void theCopyButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;

private:
    QString m_text;
};
