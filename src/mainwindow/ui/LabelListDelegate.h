#pragma once

#include <QStyledItemDelegate>

// Draws the sidebar's rows: a group header (small bold name, tinted icon and the expand or
// collapse chevron on the right) and a label row (tinted icon, name, and the card count on the
// right when counts are shown). Every row is 25 points high, or more with a larger font.
class LabelListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 25;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The width in which the row shows its whole name and a count.
    static int neededWidth(const QStyleOptionViewItem &option, const QModelIndex &index);
};
