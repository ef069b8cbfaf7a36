#pragma once

#include "foundation/XCard.h"

#include <QAbstractListModel>
#include <memory>

class CardListModel;
struct Update;

// The card list model as a one-column list for a view: one row per card of the current list, the
// title as display text. Reset whenever the card list announces a new list.
class CardListItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CardIdRole = Qt::UserRole + 1 };

    explicit CardListItemModel(std::shared_ptr<CardListModel> cards, QObject *parent = nullptr);
    ~CardListItemModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    XCardPtr cardAtRow(int row) const;
    CardListModel &cards() const { return *m_cards; }

Q_SIGNALS:
    // After the rows were reset to a new list.
    void listDidReload();

private:
    void cardListDidUpdate(const Update &update);

    std::shared_ptr<CardListModel> m_cards;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
