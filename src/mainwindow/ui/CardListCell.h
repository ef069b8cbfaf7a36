#pragma once

#include <QStyledItemDelegate>

class CardListItemModel;

// Draws the rows of the card list: the card's icon, its title, the line under it (subtitle, or a
// preview of what matched while searching), the star and, for a card with a one-time password, the
// button that copies its current code. The two buttons are found by hit-testing; a press on them
// never changes the selection.
class CardListCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;

    explicit CardListCell(CardListItemModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The buttons of a row drawn in that rectangle.
    static QRect starButtonRect(const QRect &row);
    static QRect otpButtonRect(const QRect &row);

Q_SIGNALS:
    void cellStarDidClick(int row);
    void cellOtpDidClick(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    CardListItemModel *m_model;
};
