#pragma once

#include "mainwindow/SetLabelsModel.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;

// The labels check list of one card or several (see SetLabelsModel), shown by the card list and
// the card view in a popover and by the card editor in a sheet, which alone shows the add button.
// It reports Done or Cancel; the opener applies labelIdsWithState() and closes it.
class SetLabelsViewController : public QWidget {
    Q_OBJECT
public:
    explicit SetLabelsViewController(std::shared_ptr<Model> model, QWidget *parent = nullptr);

    void setCard(const XCardPtr &card);
    void setCards(const QList<XCardPtr> &cards);
    void setShowAddButton(bool show);

    SetLabelsModel &model() { return m_model; }
    QList<qint32> labelIdsWithState(int state) const { return m_model.labelIdsWithState(state); }
    QCheckBox *checkBoxAt(int row) const;

    std::function<void()> didSetLabels;
    std::function<void()> didCancel;

    void addButtonDidClick();

private:
    void reload();

    SetLabelsModel m_model;
    QListWidget *m_tableView;
    QPushButton *m_addButton;
};
