/*
 * Paints one card row for a list view: background from the style, brand mark at the left, star at
 * the right edge, and two lines of text between them. The brand mark is drawn from a small table
 * of colours and short texts, with the logo name serving only as a key; no image is loaded.
 * Positions are worked out from the row rectangle on each paint, and sizeHint() asks for enough
 * room for the same parts. drawLogo() is static and restores the painter, so it can be used
 * outside a row too.
 */
#include "extension/ui/SESelectCardCell.h"

#include "extension/SECardListModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int cardCellMargin = 8;
constexpr int logoWidth = 40;
constexpr int logoHeight = 26;
constexpr int starSize = 16;
// The star's yellow, the same as the application's favourite mark.
const QColor cardStarColor(0xf5, 0xc2, 0x11);

struct Brand {
    // Compared in full with the name given to drawLogo(), extension included; a name that differs
    // in one letter gets the outline of an unknown brand.
    const char *logo;
    const char *text;
    QRgb color;
};
// Each brand's short mark on its own colour; white text reads on all of them in either palette.
constexpr Brand brands[] = {
    {"visa_logo.png", "VISA", 0x1a1f71},     {"mastercard_logo.png", "MC", 0xd9301c},
    {"mir_logo.png", "MIR", 0x0f754e},       {"amex_logo.png", "AMEX", 0x2e77bc},
    {"discover_logo.png", "DISC", 0xc24e00}, {"maestro_logo.png", "MAES", 0x0a6fb5},
    {"diners_logo.png", "DC", 0x00558c},     {"jcb_logo.png", "JCB", 0x0b4ea2},
};

QFont numberFont(const QFont &font) {
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * 0.9);
    return smaller;
}
} // namespace

void SESelectCardCell::drawLogo(QPainter *painter, const QRect &rect, const QString &logo, const QPalette &palette) {
    // No name means no mark at all, not even the outline. The row still keeps the space, because
    // paint() places the text after the logo rectangle either way, and titles stay aligned.
    if (logo.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moving the edges in by half a pixel puts a line one pixel wide on pixel centres, so the
    // straight sides of the outline stay sharp with antialiasing on.
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const Brand *brand = nullptr;
    for (const Brand &candidate : brands)
        if (logo == QLatin1String(candidate.logo))
            brand = &candidate;
    if (brand) {
        // The table's colours carry no alpha; this QColor constructor ignores it and makes them
        // opaque.
        painter->fillPath(path, QColor(brand->color));
        QFont font = painter->font();
        font.setBold(true);
        // The text size follows the card and not the user's font, so the longest marks keep their
        // proportion to it. A height of 26 gives 10 pixels.
        font.setPixelSize(rect.height() * 2 / 5);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(rect, Qt::AlignCenter, QString::fromLatin1(brand->text));
    } else {
        // An unknown brand: the outline of a card with its stripe.
        painter->setPen(QPen(palette.color(QPalette::PlaceholderText), 1));
        painter->drawPath(path);
        // The stripe starts one pixel in at both sides to stay within the outline. In a card of 40
        // by 26 it is 38 wide, 5 high and 6 below the top.
        painter->fillRect(QRect(rect.left() + 1, rect.top() + rect.height() / 4, rect.width() - 2, rect.height() / 5),
                          palette.color(QPalette::PlaceholderText));
    }
    painter->restore();
}

QSize SESelectCardCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    const int text = option.fontMetrics.height() + QFontMetrics(numberFont(option.font)).height();
    // The three margins are the one before the logo, the one between logo and text, and the one
    // after the text: 230 + 40 + 24 = 294. The height follows the taller of text and logo, so it
    // is never below 26 + 12 = 38.
    return QSize(labelsMaxWidth(false) + logoWidth + 3 * cardCellMargin, qMax(text, logoHeight) + 2 * 6);
}

void SESelectCardCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style would otherwise draw the title too, beneath the text painted below.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColor = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor numberColor = selected ? textColor : option.palette.color(group, QPalette::PlaceholderText);
    const bool star = index.data(SECardListModel::StarRole).toBool();

    const QRect inner = option.rect.adjusted(cardCellMargin, 6, -cardCellMargin, -6);
    const QRect logoRect(inner.left(), inner.center().y() - logoHeight / 2, logoWidth, logoHeight);
    drawLogo(painter, logoRect, index.data(SECardListModel::LogoRole).toString(), option.palette);

    // The star needs its own font and colour, so the painter is saved around it and the texts
    // start from the old state.
    if (star) {
        painter->save();
        QFont font = option.font;
        font.setPixelSize(starSize);
        painter->setFont(font);
        painter->setPen(cardStarColor);
        painter->drawText(QRect(inner.right() + 1 - starSize, inner.center().y() - starSize / 2, starSize, starSize),
                          Qt::AlignCenter, QStringLiteral("\u2605"));
        painter->restore();
    }
    const int left = logoRect.right() + 1 + cardCellMargin;
    // In a row 294 wide starting at 0, the text begins at 56 and has 286 - 56 = 230 pixels. A star
    // takes 16 and a margin of 8, leaving 206, and the cap for a starred row then makes it 195.
    const int room = inner.right() + 1 - left - (star ? starSize + cardCellMargin : 0);
    const int width = qMin(labelsMaxWidth(star), room);
    const QFont small = numberFont(option.font);
    const int titleHeight = option.fontMetrics.height();
    // The two lines are centred as one block, so they stay level with the logo when the logo is
    // the taller part. Heights of 16 and 14 start 15 pixels above the centre.
    const int top = inner.center().y() - (titleHeight + QFontMetrics(small).height()) / 2;
    painter->save();
    painter->setPen(textColor);
    painter->drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(small);
    painter->setPen(numberColor);
    painter->drawText(
        QRect(left, top + titleHeight, width, QFontMetrics(small).height()), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(small).elidedText(index.data(SECardListModel::NumberRole).toString(), Qt::ElideRight, width));
    painter->restore();
}
