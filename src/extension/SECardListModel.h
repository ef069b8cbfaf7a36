#pragma once

#include "autofill/AFCard.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the card list: one card each, in the order given. The display text is the title; the
// roles give what the row's cell draws beside it.
class SECardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NumberRole = Qt::UserRole + 1, LogoRole, StarRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<AFCard> &cards() const { return m_cards; }
    void setCards(const QList<AFCard> &cards);
    // None for a row out of range.
    std::optional<AFCard> cardAt(int row) const;
    // Replaces the card of the same id and database (a star changed on the card view).
    void updateCard(const AFCard &card);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AFCard> m_cards;
};
