#pragma once

#include "widgets/SheetController.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a line of text (a name for a label, a template or a database). text() is the result,
// none after Cancel. A pattern, when given, must match the whole text for OK to be enabled.
class EditTextSheetController : public SheetController {
    Q_OBJECT
public:
    EditTextSheetController(const QString &title, const QString &prompt, const QString &text,
                            const std::optional<QRegularExpression> &regex = std::nullopt, QObject *parent = nullptr);

    const std::optional<QString> &text() const { return m_text; }
    void setText(const QString &text);
    bool isOkEnabled() const { return m_isOkEnabled; }

    void okButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    QString m_title;
    QString m_prompt;
    std::optional<QString> m_text;
    std::optional<QRegularExpression> m_regex;
    bool m_isOkEnabled = false;

    QLabel *m_titleField = nullptr;
    QLabel *m_promptField = nullptr;
    QLineEdit *m_textField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
