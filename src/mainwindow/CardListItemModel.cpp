/*
 * Presents the shared card list through Qt's model interface without copying it: the row count and
 * each row's data are read from the list on every call. An update from the list resets the whole
 * model, and listDidReload() then tells listeners that the rows are new.
 */
#include "mainwindow/CardListItemModel.h"

#include "storage/CardListModel.h"
#include "storage/StorageConstants.h"

#include <QPointer>

CardListItemModel::CardListItemModel(std::shared_ptr<CardListModel> cards, QObject *parent)
    : QAbstractListModel(parent), m_cards(std::move(cards)) {
    // The guarded pointer becomes null when this object is destroyed, so a late notification does
    // nothing.
    QPointer<CardListItemModel> self(this);
    m_cards->addObserver(
        m_observerToken,
        [self](int &, const Update &update) {
            if (self)
                self->cardListDidUpdate(update);
        },
        Storage::UpdateName::cardListModelUpdate);
}

CardListItemModel::~CardListItemModel() {
    m_cards->removeObserver(m_observerToken);
}

int CardListItemModel::rowCount(const QModelIndex &parent) const {
    // Rows of a flat list have no children, so only the invalid root index has a count.
    return parent.isValid() ? 0 : int(m_cards->cards().count());
}

QVariant CardListItemModel::data(const QModelIndex &index, int role) const {
    const XCardPtr card = index.isValid() ? cardAtRow(index.row()) : nullptr;
    if (!card)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return card->title();
    case CardIdRole:
        return card->itemId();
    default:
        return QVariant();
    }
}

XCardPtr CardListItemModel::cardAtRow(int row) const {
    return m_cards->cards().cardAtIndex(row);
}

void CardListItemModel::cardListDidUpdate(const Update &) {
    // Nothing changes between the two calls because no rows are stored here; the reset makes
    // attached views drop their old indexes and read again. The signal must follow it, so that
    // listeners meet the new rows.
    beginResetModel();
    endResetModel();
    Q_EMIT listDidReload();
}
