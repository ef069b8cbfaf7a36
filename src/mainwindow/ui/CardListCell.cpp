/*
 * Paints card rows and turns clicks on their star and one-time password buttons into signals.
 * Painting and hit-testing share the static rectangle functions, so a button reacts exactly where
 * it is drawn. Both look the card up by row number in the item model, and a row without a card
 * gets only its background and default event handling. The signals carry just the row, so the
 * receiver has to look the card up again.
 */
#include "mainwindow/ui/CardListCell.h"

#include "foundation/SearchUtils.h"
#include "mainwindow/CardListCellModel.h"
#include "mainwindow/CardListItemModel.h"
#include "mainwindow/ui/CardIconImage.h"
#include "storage/CardListModel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>

namespace {
constexpr int iconSize = 32;
constexpr int buttonSize = 22;
constexpr int margin = 8;

// One line of text, elided at the width, with the search matches marked.
void drawLine(QPainter *painter, const QString &text, const QString &query, const QFont &font, const QRect &rect,
              const QColor &color) {
    // The text is elided before the search, because the mark ranges index into the string that is
    // laid out; a match cut off by the ellipsis gets no mark. Marked text is black on yellow
    // whatever the row's colour, so it stays readable on a selected row.
    const QFontMetrics metrics(font);
    const QString elided = metrics.elidedText(text, Qt::ElideRight, rect.width());
    QList<QTextLayout::FormatRange> marks;
    if (!query.isEmpty()) {
        if (const auto highlighted = SearchUtils::highlightString(elided, query)) {
            for (qsizetype i = 1; i < highlighted->formats.size(); ++i) {
                QTextLayout::FormatRange range = highlighted->formats.at(i);
                range.format.setForeground(QColor(Qt::black));
                range.format.setBackground(QColor(0xff, 0xd6, 0x0a));
                marks << range;
            }
        }
    }
    QTextLayout layout(elided, font);
    layout.setFormats(marks);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only one line is created, so a word that wrapped would vanish. The spare character width
    // absorbs small differences between the font metrics and the layout, and the clip below still
    // holds the drawing to the rectangle.
    if (line.isValid())
        line.setLineWidth(rect.width() + metrics.averageCharWidth());
    layout.endLayout();
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect);
    layout.draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - metrics.height()) / 2.0));
    painter->restore();
}

// Walks ten points in steps of 36 degrees from the top, switching between the outer and the inner
// radius. A 22 wide box gives radii of 9 and 4.05; the 2 taken off leave room for the pen.
QPainterPath starPath(const QRectF &box) {
    QPainterPath star;
    const QPointF c = box.center();
    const double outer = box.width() / 2 - 2;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : outer * 0.45;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(c.x() + radius * qCos(angle), c.y() + radius * qSin(angle));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}
} // namespace

CardListCell::CardListCell(CardListItemModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

// QRect::right() is the last pixel inside the row, so a row at 0 that is 300 wide has right() 299
// and its star button starts at 269.
QRect CardListCell::starButtonRect(const QRect &row) {
    return QRect(row.right() - margin - buttonSize, row.center().y() - buttonSize / 2, buttonSize, buttonSize);
}

// Placed from the star button with a gap of 4: a star at 269 puts this one at 243.
QRect CardListCell::otpButtonRect(const QRect &row) {
    return starButtonRect(row).translated(-buttonSize - 4, 0);
}

QSize CardListCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // No width of its own: a row spans the list, however narrow (the list caches uniform sizes).
    Q_UNUSED(option);
    return QSize(1, rowHeight);
}

void CardListCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const XCardPtr card = m_model->cardAtRow(index.row());
    // The style draws only the background and the selection; text and icon are cleared so that
    // they don't show under the ones painted below.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (!card)
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? text : palette.color(QPalette::PlaceholderText);

    const QRect icon(row.left() + margin, row.center().y() - iconSize / 2, iconSize, iconSize);
    painter->drawPixmap(icon, CardIconImage::pixmap(*card, iconSize, painter->device()->devicePixelRatioF()));

    const bool hasOtp = card->oneTimePassword().has_value();
    // The texts stop 8 points before the first button.
    const QRect firstButton = hasOtp ? otpButtonRect(row) : starButtonRect(row);
    // For a row at 0 that is 300 wide, the icon covers 8 to 39 and the texts start at 48. They end
    // at 235 with a password button and at 261 without.
    const int textLeft = icon.right() + margin + 1;
    const int textRight = firstButton.left() - margin;
    const QString query = m_model->cards().searchQuery();
    const auto model = DataSourceFactory::currentSource()->model();

    // The system font for the title, and the line under it two sizes smaller.
    const QFont titleFont = option.font;
    const int titleHeight = QFontMetrics(titleFont).height();
    const CardListCellModel::Line line = CardListCellModel::lineForCard(model.get(), *card, query);
    QFont lineFont = option.font;
    lineFont.setPointSizeF(lineFont.pointSizeF() * 11.0 / 13.0);
    // Without a line the title stands in the middle of the row.
    const int lineHeight = line.text.isEmpty() ? 0 : QFontMetrics(lineFont).height();
    // Centres title, gap and line as one block. In a row from 0 to 47 the centre is 23, so heights
    // of 16 and 13 put the title at 8 and the line at 26; a title alone starts at 15.
    const int top = row.center().y() - (titleHeight + lineHeight + (lineHeight ? 2 : 0)) / 2;
    drawLine(painter, card->title(), query, titleFont, QRect(textLeft, top, textRight - textLeft, titleHeight), text);
    // Matches are marked only in a preview; a plain subtitle gets an empty query.
    drawLine(painter, line.text, line.isPreview ? query : QString(), lineFont,
             QRect(textLeft, top + titleHeight + 2, textRight - textLeft, lineHeight), secondary);

    if (hasOtp) {
        // A small clock face: the button copies the current code.
        const QRectF face = QRectF(otpButtonRect(row)).adjusted(4, 4, -4, -4);
        painter->setPen(QPen(secondary, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(face);
        painter->drawLine(face.center(), QPointF(face.center().x(), face.top() + 3));
        painter->drawLine(face.center(), QPointF(face.right() - 3, face.center().y()));
    }
    const QPainterPath star = starPath(starButtonRect(row));
    const QColor starColor = card->hasStar() ? QColor(0xF9, 0xA8, 0x25) : secondary;
    painter->setPen(QPen(card->isDeleted() ? palette.color(QPalette::Disabled, QPalette::Text) : starColor, 1.5));
    painter->setBrush(card->hasStar() ? QBrush(starColor) : Qt::NoBrush);
    painter->drawPath(star);
    painter->restore();
}

bool CardListCell::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const XCardPtr card = m_model->cardAtRow(index.row());
    if (!card || mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QPoint at = mouse->position().toPoint();
    // A deleted card's star takes no clicks, so a press there is handled like one on the rest of
    // the row. Its password button still works.
    const bool onStar = starButtonRect(option.rect).contains(at) && !card->isDeleted();
    const bool onOtp = card->oneTimePassword().has_value() && otpButtonRect(option.rect).contains(at);
    if (!onStar && !onOtp)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The press and double click are taken, so the view's selection stays; the release acts.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (onStar)
            Q_EMIT cellStarDidClick(index.row());
        else
            Q_EMIT cellOtpDidClick(index.row());
    }
    return true;
}
