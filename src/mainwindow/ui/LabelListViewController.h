#pragma once

#include "widgets/CommandTarget.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class LabelListItemModel;
class LabelListModel;
class Popover;
class QListView;
class QMenu;

// The left pane: the sidebar's groups and labels. Choosing a label makes it the current label;
// a click (or Return/Space) on a group header collapses or expands it. Its context menu and the
// window's menus act on the current label through the command router.
class LabelListViewController : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit LabelListViewController(LabelListModel &labels, QWidget *parent = nullptr);
    ~LabelListViewController() override;

    QListView *tableView() const { return m_tableView; }
    // The pane width in which every row shows its whole name, scroll bar included.
    int neededWidth() const;
    LabelListItemModel *itemModel() const { return m_items; }
    QMenu *contextMenu() const { return m_contextMenu; }
    Popover *popover() const { return m_popover; }

    bool respondsToCommand(const QString &command) const override;
    bool validateCommand(const QString &command) const override;
    void performCommand(const QString &command) override;

    void windowWillClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCurrentLabel();
    void rowActivated(int row);
    void deleteLabel();
    void renameLabel();
    void selectLabelColor();
    void exportLabel();
    void confirm(const QString &question, const QString &firstButton, const QString &secondButton,
                 std::function<void()> action);

    LabelListModel &m_labels;
    LabelListItemModel *m_items;
    QListView *m_tableView;
    QMenu *m_contextMenu;
    QPointer<Popover> m_popover;
    bool m_isUpdating = false;
};
