#pragma once

#include "widgets/Popover.h"
#include "widgets/SheetController.h"

#include <QPointer>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a new user label: a name (OK needs at least one character; spaces count), an optional
// colour from the colour picker and whether it is pinned to the top. The caller creates the label
// from the results once the sheet has ended with result() true.
class AddLabelSheetController : public SheetController {
    Q_OBJECT
public:
    explicit AddLabelSheetController(QObject *parent = nullptr);

    bool result() const { return m_result; }
    QString name() const { return m_name; }
    std::optional<QString> color() const { return m_color; }
    bool isPinToTop() const { return m_isPinToTop; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    // The preview's image: "label_fill" with a colour, "label" without.
    QString iconName() const;

    void setName(const QString &name);
    void setColor(const std::optional<QString> &color);
    void colorButtonDidClick();
    Popover *popover() const { return m_popover; }

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    void updateIcon();

    bool m_result = false;
    bool m_isPinToTop = false;
    bool m_isOkEnabled = false;
    QString m_name;
    std::optional<QString> m_color;
    QPointer<Popover> m_popover;

    QLabel *m_iconView = nullptr;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_colorButton = nullptr;
    QCheckBox *m_pinToTopButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
