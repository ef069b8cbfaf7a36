#pragma once

#include "foundation/XField.h"

#include <QWidget>
#include <memory>

class ClickableTextField;
class QLabel;
class QToolButton;
class QVBoxLayout;

// A card view row for one field: its name, its value (masked while "hide_passwords" is on, with a
// show button for this field alone), an action for web, mail and phone values, and the button that
// opens the field's history. A click on the value reports it; the cell never changes the card.
class ViewCardFieldCell : public QWidget {
    Q_OBJECT
public:
    ViewCardFieldCell(QWidget *parent = nullptr);
    ~ViewCardFieldCell() override;

    // Fills the cell and starts following the settings it shows; the value is highlighted with the
    // search query.
    void setField(const XFieldPtr &field, int index, const QString &searchQuery = QString());
    const XFieldPtr &field() const { return m_field; }
    int index() const { return m_index; }
    bool shouldShowPassword() const { return m_shouldShowPassword; }
    const QString &actionType() const { return m_actionType; }

    // What a click on the value copies: the raw value, never the masked text.
    virtual QString clipboardValue() const;
    // The text on screen.
    virtual QString displayValue() const;

    virtual void start();
    virtual void stop();

    ClickableTextField *valueField() const { return m_valueField; }
    QToolButton *actionButton() const { return m_actionButton; }
    QToolButton *historyButton() const { return m_historyButton; }

    void actionButtonDidClick();

Q_SIGNALS:
    void cellValueDidClick(ViewCardFieldCell *cell);
    void cellHistoryButtonDidClick(ViewCardFieldCell *cell);

protected:
    virtual void setViews();
    void setName();
    virtual void setValue();
    void setAction();
    void setActionType(const QString &type);
    void hidePasswordSettingDidChange();

    // Room under the value for a subclass's own views.
    QVBoxLayout *valueColumn() const { return m_valueColumn; }
    QWidget *accessoryColumn() const { return m_accessory; }

    XFieldPtr m_field;
    int m_index = -1;
    bool m_shouldShowPassword = false;
    QString m_actionType;
    QString m_searchQuery;
    std::shared_ptr<int> m_observerToken;

private:
    QLabel *m_nameField;
    ClickableTextField *m_valueField;
    QToolButton *m_actionButton;
    QToolButton *m_historyButton;
    QVBoxLayout *m_valueColumn;
    QWidget *m_accessory;
};
