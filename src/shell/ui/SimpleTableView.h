#pragma once

#include <QTableView>

class QMenu;

// A table whose context menu acts on the row under the pointer: a right click on a row outside the
// selection selects that row alone first; inside a multiple selection the selection stays.
class SimpleTableView : public QTableView {
    Q_OBJECT
public:
    explicit SimpleTableView(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu) { m_menu = menu; }
    // Selects as a right click at the position would; answers the menu to show.
    QMenu *menuForPosition(const QPoint &position);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMenu *m_menu = nullptr;
};
