/*
 * Shows labels as a list of check boxes and keeps their states in m_model, a SetLabelsModel. The
 * model's items are the source: reload() builds a row for each, and every change of a box is
 * written back by row number. OK and Cancel only call the callbacks, so the opener reads the
 * outcome from this view, as the labels sheet does with labelIdsWithState().
 */
#include "mainwindow/ui/SetLabelsViewController.h"

#include "mainwindow/ui/AddLabelSheetController.h"
#include "platform/Strings.h"
#include "shell/ui/Outlet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SetLabelsViewController::SetLabelsViewController(std::shared_ptr<Model> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)),
      m_tableView(Outlet::named(new QListWidget(this), QStringLiteral("tableView"))),
      m_addButton(Outlet::named(new QPushButton(QStringLiteral("+"), this), QStringLiteral("addButton"))) {
    setObjectName(QStringLiteral("SetLabelsViewController"));
    auto *layout = new QVBoxLayout(this);
    auto *title = Outlet::named(new QLabel(Strings::localized(QStringLiteral("labels_prompt")), this),
                                QStringLiteral("titleField"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_tableView, 1);
    auto *buttons = new QHBoxLayout;
    m_addButton->setToolTip(Strings::localized(QStringLiteral("new_label_menu")));
    // Hidden until the opener asks for it through setShowAddButton().
    m_addButton->setVisible(false);
    buttons->addWidget(m_addButton);
    buttons->addStretch();
    auto *cancel = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("cancel_button")), this),
                                 QStringLiteral("cancelButton"));
    auto *ok = Outlet::named(new QPushButton(Strings::localized(QStringLiteral("ok_button")), this),
                             QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (didSetLabels)
            didSetLabels();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (didCancel)
            didCancel();
    });
    connect(m_addButton, &QPushButton::clicked, this, &SetLabelsViewController::addButtonDidClick);
    reload();
}

void SetLabelsViewController::setCard(const XCardPtr &card) {
    // The model takes the card first, since reload() reads the items and the mixed-state rule from
    // it.
    m_model.setCard(card);
    reload();
}

void SetLabelsViewController::setCards(const QList<XCardPtr> &cards) {
    m_model.setCards(cards);
    reload();
}

void SetLabelsViewController::setShowAddButton(bool show) {
    m_addButton->setVisible(show);
}

QCheckBox *SetLabelsViewController::checkBoxAt(int row) const {
    QListWidgetItem *item = m_tableView->item(row);
    // A row outside the list has no item and gives null. The box is found as the item's widget, so
    // a pointer from here is good until the next reload() deletes it.
    return item ? qobject_cast<QCheckBox *>(m_tableView->itemWidget(item)) : nullptr;
}

void SetLabelsViewController::reload() {
    // Deletes the old boxes along with their connections, and with them the row numbers those
    // captured. Any change to the order or number of the items therefore needs a reload().
    m_tableView->clear();
    const QList<SetLabelsModel::Item> &items = m_model.items();
    for (int row = 0; row < items.size(); ++row) {
        auto *item = new QListWidgetItem(m_tableView);
        auto *box = new QCheckBox(items.at(row).name);
        box->setObjectName(QStringLiteral("label_%1").arg(items.at(row).labelId));
        box->setAccessibleName(items.at(row).name);
        // Without mixed states a click just switches between checked and unchecked; with them it
        // also passes through partially checked.
        box->setTristate(m_model.allowsMixedState());
        // Set before the signal is connected below, so filling the list writes nothing back to the
        // model.
        box->setCheckState(items.at(row).state == SetLabelsModel::On      ? Qt::Checked
                           : items.at(row).state == SetLabelsModel::Mixed ? Qt::PartiallyChecked
                                                                          : Qt::Unchecked);
        item->setSizeHint(box->sizeHint());
        m_tableView->setItemWidget(item, box);
        // The row is captured by value and matches the item's index in the model. No reload
        // follows, as the box already shows its new state.
        connect(box, &QCheckBox::stateChanged, this, [this, row](int state) {
            m_model.setState(row, state == Qt::Checked            ? SetLabelsModel::On
                                  : state == Qt::PartiallyChecked ? SetLabelsModel::Mixed
                                                                  : SetLabelsModel::Off);
        });
    }
    // The whole view's height follows the number of labels, so it changes when a label is added.
    setFixedHeight(SetLabelsModel::heightForLabelCount(items.size()));
}

void SetLabelsViewController::addButtonDidClick() {
    auto *sheet = new AddLabelSheetController;
    QPointer<SetLabelsViewController> self(this);
    sheet->beginSheet(window(), [self, sheet] {
        // Nothing happens if this view is gone or the sheet ended without a result.
        if (!self || !sheet->result())
            return;
        // A label without a colour is passed on with an empty string. The list is rebuilt only
        // when addLabel() returns zero or more; the boxes ticked so far are already recorded in
        // m_model through setState().
        if (self->m_model.addLabel(sheet->name(), sheet->color().value_or(QString()), sheet->isPinToTop()) >= 0)
            self->reload();
    });
}
