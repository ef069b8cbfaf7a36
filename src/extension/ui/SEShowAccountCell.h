#pragma once

#include "autofill/AFExtra.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;

// One row of the account screen: a prompt over a value, with a copy button. The login and the extra
// fields are this cell; the password and the one-time password add to it. Copying goes to the
// screen through copyButtonDidClick.
class SEShowAccountCell : public QWidget {
    Q_OBJECT
public:
    explicit SEShowAccountCell(QWidget *parent = nullptr);

    // The login row; none shows as the empty text.
    void setLogin(const std::optional<QString> &login);
    // An extra field's row: its name as prompt, its value in clear.
    void setExtra(const AFExtra &extra);

    QLabel *promptField() const { return m_promptField; }
    QLabel *valueField() const { return m_valueField; }
    QToolButton *copyButton() const { return m_copyButton; }

Q_SIGNALS:
    // The text the user asked to copy.
    void copyButtonDidClick(const std::optional<QString> &text);

protected:
    // A row button beside the value, before the copy button.
    QToolButton *addButton(const char *name);
    // What the copy button copies.
    virtual std::optional<QString> copyValue() const { return m_value; }
    void setPrompt(const QString &prompt);
    void setValueText(const QString &text);
    void setValue(const std::optional<QString> &value) { m_value = value; }
    QHBoxLayout *valueRow() const { return m_valueRow; }

private:
    std::optional<QString> m_value;
    QLabel *m_promptField = nullptr;
    QLabel *m_valueField = nullptr;
    QToolButton *m_copyButton = nullptr;
    QHBoxLayout *m_valueRow = nullptr;
};
