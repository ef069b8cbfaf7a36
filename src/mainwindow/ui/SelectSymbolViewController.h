#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedWidget;
class QToolButton;

// The symbol picker: one page per symbol group, each symbol drawn on the card's colour, with
// buttons to the previous and next group. It opens on the group holding the current symbol (the
// first group otherwise). It never closes itself; the opener closes its popover in the callbacks.
class SelectSymbolViewController : public QWidget {
    Q_OBJECT
public:
    SelectSymbolViewController(const QString &color, const QString &symbol, QWidget *parent = nullptr);

    int selectedIndex() const;
    void setSelectedIndex(int index);
    QToolButton *leftButton() const { return m_leftButton; }
    QToolButton *rightButton() const { return m_rightButton; }
    QString groupName() const;

    std::function<void(const QString &symbol)> didSelectSymbol;
    std::function<void()> didCancel;

private:
    QWidget *makePage(const QString &group);
    void update();

    QString m_color;
    QStringList m_groups;
    QStackedWidget *m_pages;
    QToolButton *m_leftButton;
    QToolButton *m_rightButton;
    QLabel *m_groupNameField;
};
