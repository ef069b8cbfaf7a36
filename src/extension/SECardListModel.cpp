/*
 * Backs the card list view with a plain copy of the given cards, which data reads by row and role.
 * setCards swaps the whole list inside a model reset, while updateCard changes single rows and
 * reports them with dataChanged.
 */
#include "extension/SECardListModel.h"

#include "extension/SECardText.h"

void SECardListModel::setCards(const QList<AFCard> &cards) {
    beginResetModel();
    m_cards = cards;
    endResetModel();
}

std::optional<AFCard> SECardListModel::cardAt(int row) const {
    if (row < 0 || row >= m_cards.size())
        return std::nullopt;
    return m_cards.at(row);
}

// A card id counts only together with its database name. The loop does not stop at the first hit,
// so duplicates are all replaced; without a match nothing changes.
void SECardListModel::updateCard(const AFCard &card) {
    for (int row = 0; row < m_cards.size(); ++row) {
        if (m_cards.at(row).cardId() == card.cardId() && m_cards.at(row).databaseName() == card.databaseName()) {
            m_cards[row] = card;
            Q_EMIT dataChanged(index(row), index(row));
        }
    }
}

int SECardListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant SECardListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const AFCard &card = m_cards.at(index.row());
    const QString number = card.number().value_or(QString());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return card.title2().value_or(QString());
    case NumberRole:
        return SECardText::shortNumber(number);
    case LogoRole:
        // A card without a number shows no brand.
        return number.isEmpty() ? QString() : SECardText::logoByNumber(number);
    case StarRole:
        return card.hasStar();
    default:
        return {};
    }
}

QHash<int, QByteArray> SECardListModel::roleNames() const {
    return {{Qt::DisplayRole, "title2"}, {NumberRole, "number"}, {LogoRole, "logo"}, {StarRole, "hasStar"}};
}
