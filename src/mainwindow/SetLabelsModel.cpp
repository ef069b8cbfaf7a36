/*
 * Keeps one row per label with the state On, Off or Mixed. setCard() or setCards() fills the
 * states, setState() changes them and labelIdsWithState() reads them back. Rows follow the order
 * of m_labels, so addLabel() can use an index from that list.
 */
#include "mainwindow/SetLabelsModel.h"

#include "storage/Model.h"

#include <QHash>

SetLabelsModel::SetLabelsModel(std::shared_ptr<Model> model) : m_model(std::move(model)), m_labels(*m_model) {
    for (const XLabelPtr &label : m_labels.objects())
        m_items.append({label->name(), Off, label->itemId()});
}

void SetLabelsModel::setCard(const XCardPtr &card) {
    const QList<qint32> ids = card ? card->labelIds() : QList<qint32>();
    for (Item &item : m_items)
        item.state = ids.contains(item.labelId) ? On : Off;
    m_allowsMixedState = false;
}

void SetLabelsModel::setCards(const QList<XCardPtr> &cards) {
    QHash<qint32, qsizetype> counts;
    for (const XCardPtr &card : cards) {
        for (qint32 labelId : card->labelIds())
            ++counts[labelId];
    }
    for (Item &item : m_items) {
        const qsizetype count = counts.value(item.labelId);
        // With 3 cards, a label on all 3 is On, on 1 or 2 Mixed, on none Off. Zero is tested
        // first, so an empty card list gives Off.
        item.state = count == 0 ? Off : (count == cards.size() ? On : Mixed);
    }
    m_allowsMixedState = cards.size() > 1;
}

void SetLabelsModel::setState(qsizetype row, int state) {
    if (row < 0 || row >= m_items.size())
        return;
    // Mixed makes sense only for several cards; otherwise it becomes Off.
    m_items[row].state = state == Mixed && !m_allowsMixedState ? Off : state;
}

QList<qint32> SetLabelsModel::labelIdsWithState(int state) const {
    QList<qint32> ids;
    for (const Item &item : m_items) {
        if (item.state == state)
            ids.append(item.labelId);
    }
    return ids;
}

qsizetype SetLabelsModel::addLabel(const QString &name, const QString &color, bool pinToTop) {
    qint32 labelId = 0;
    m_model->executeTransaction([&](Model &m) {
        labelId = m.addLabelWithName(name, color, pinToTop);
        return labelId != 0;
    });
    if (labelId == 0)
        return -1;
    m_labels = XLabelList(*m_model);
    const qsizetype row = m_labels.indexOfLabelWithId(labelId);
    if (row < 0)
        return -1;
    // Inserted singly, so the states already chosen in other rows survive.
    m_items.insert(row, {m_labels.labelAtIndex(row)->name(), Off, labelId});
    return row;
}

int SetLabelsModel::heightForLabelCount(qsizetype count) {
    // Growth stops at 12 labels: 5 give 205, 12 or more give 338.
    return 110 + 19 * int(std::min<qsizetype>(count, 12));
}
