#pragma once

#include "extension/ui/SEShowAccountCell.h"

// The password row: masked with a fixed run of six dots while the extension hides passwords (the
// mask does not tell the length), with a button that shows or hides it. Copy always copies the real
// password.
class SEShowAccountPasswordCell : public SEShowAccountCell {
    Q_OBJECT
public:
    static inline const QString mask = QString(6, QChar(0x25CF));

    explicit SEShowAccountPasswordCell(QWidget *parent = nullptr);

    void setPassword(const std::optional<QString> &password);
    bool isShowPassword() const { return m_isShowPassword; }
    void setShowPassword(bool show);
    void showButtonDidClick();
    QToolButton *showButton() const { return m_showButton; }

private:
    bool m_isShowPassword = false;
    QToolButton *m_showButton = nullptr;
};
