#pragma once

#include "foundation/XCard.h"
#include "storage/XLabelList.h"

#include <QList>
#include <QString>
#include <memory>

class Model;

// The check-box list that assigns user labels to one card or to several at once. Each item is on,
// off or mixed (carried by some of several cards); mixed is possible only for several cards, and
// a label left mixed is left as it is on each card. A label added from the list is created in the
// database at once and joins the list unchecked at its sorted place.
class SetLabelsModel {
public:
    enum State { Off = 0, On = 1, Mixed = -1 };
    struct Item {
        QString name;
        int state = Off;
        qint32 labelId = 0;
    };

    explicit SetLabelsModel(std::shared_ptr<Model> model);

    void setCard(const XCardPtr &card);
    void setCards(const QList<XCardPtr> &cards);

    const QList<Item> &items() const { return m_items; }
    bool allowsMixedState() const { return m_allowsMixedState; }
    void setState(qsizetype row, int state);
    // Ids of the items in that state, in list order.
    QList<qint32> labelIdsWithState(int state) const;

    // Creates the label in one transaction; answers its row, or -1 when nothing was created.
    qsizetype addLabel(const QString &name, const QString &color, bool pinToTop);

    // The list's height for its number of labels: 110 + 19 per label, at most that of 12 labels.
    static int heightForLabelCount(qsizetype count);

private:
    std::shared_ptr<Model> m_model;
    XLabelList m_labels;
    QList<Item> m_items;
    bool m_allowsMixedState = false;
};
