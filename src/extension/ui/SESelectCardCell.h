#pragma once

#include <QStyledItemDelegate>

// Draws one row of the card list (cell "select_card_cell"): the title over the shortened number, the
// brand at the left and a star for a favourite at the right.
class SESelectCardCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static inline const QString identifier = QStringLiteral("select_card_cell");

    // The widest the two texts may be: room is kept for the star.
    static int labelsMaxWidth(bool hasStar) { return hasStar ? 195 : 230; }
    // Paints the brand image of the name (see SECardText::logoByNumber) as a small coloured card.
    static void drawLogo(QPainter *painter, const QRect &rect, const QString &logo, const QPalette &palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
