/*
 * Paints one account row for a list view, starting from the style option and the model index, and
 * keeps nothing between rows. The style draws the background first, then the images are placed
 * from the right edge inwards, and the two lines of text get the room that is left. The same two
 * flags from the model choose the images and cap the text width, so images() and labelsMaxWidth()
 * have to change together. Both texts pass through drawText(), which shortens them and adds the
 * formats from the virtual highlights(), so a subclass can mark text without repeating the layout.
 */
#include "extension/ui/SESelectAccountCell.h"

#include "extension/SEAccountListModel.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace {
constexpr int margin = 8;
constexpr int imageSize = 16;
constexpr int imageGap = 6;
// The star's yellow, the same as the application's favourite mark.
const QColor starColor(0xf5, 0xc2, 0x11);

QFont loginFont(const QFont &font) {
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * 0.9);
    return smaller;
}

// The clock drawn in the text colour, so it reads on light and dark rows alike.
QPixmap otpPixmap(const QColor &color, qreal ratio) {
    QPixmap pixmap = QIcon(QStringLiteral(":/images/totp_label.svg")).pixmap(QSize(imageSize, imageSize), ratio);
    QPainter painter(&pixmap);
    // SourceIn keeps the transparency of the image and replaces its colour, so the fill below
    // recolours the drawn shape only. With the default mode the whole square would be filled.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}
} // namespace

QStringList SESelectAccountCell::images(bool hasStar, bool hasOneTimePassword) {
    QStringList names;
    if (hasStar)
        names << QStringLiteral("star_on_icon");
    // The order matters: paint() walks this list from its end, so the clock is the rightmost image
    // and the star stands to its left.
    if (hasOneTimePassword)
        names << QStringLiteral("otp_icon");
    return names;
}

int SESelectAccountCell::labelsMaxWidth(bool hasStar, bool hasOneTimePassword) {
    // No images give 275, a star alone 240, a clock alone 240, and both 205.
    return (hasStar ? 240 : 275) - (hasOneTimePassword ? 35 : 0);
}

QSize SESelectAccountCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // Two lines of text plus 6 pixels above and below, the same 6 that paint() takes off the row.
    // Line heights of 16 and 14 give a row of 42.
    const int height = option.fontMetrics.height() + QFontMetrics(loginFont(option.font)).height() + 2 * 6;
    return QSize(labelsMaxWidth(false, false) + 2 * margin, height);
}

QList<QTextLayout::FormatRange> SESelectAccountCell::highlights(const QString &) const {
    return {};
}

void SESelectAccountCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text left in, the style would draw the title itself, underneath the one drawn
    // below.
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColor = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor loginColor = textColor;
    // The muted colour is meant for the normal background; on a selected row the login shares the
    // highlighted text colour to stay readable.
    if (!selected)
        loginColor = option.palette.color(group, QPalette::PlaceholderText);

    const bool star = index.data(SEAccountListModel::StarRole).toBool();
    const bool otp = index.data(SEAccountListModel::OneTimePasswordRole).toBool();
    const QStringList names = images(star, otp);

    const QRect inner = option.rect.adjusted(margin, 6, -margin, -6);
    // QRect::right() is the last pixel inside, so one more gives the edge to count back from. In a
    // row 291 wide starting at 0, x begins at 283; the clock is drawn at 267, the star at 245, and
    // x ends at 239.
    int x = inner.right() + 1;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        x -= imageSize;
        const QRect imageRect(x, inner.center().y() - imageSize / 2, imageSize, imageSize);
        if (names.at(i) == QLatin1String("otp_icon")) {
            painter->drawPixmap(imageRect, otpPixmap(textColor, painter->device()->devicePixelRatioF()));
        } else {
            painter->save();
            QFont font = option.font;
            font.setPixelSize(imageSize);
            painter->setFont(font);
            painter->setPen(starColor);
            painter->drawText(imageRect, Qt::AlignCenter, QStringLiteral("\u2605"));
            painter->restore();
        }
        x -= imageGap;
    }
    // The fixed cap applies in a wide row and the real room in a narrow one. With both images in
    // the 291 pixel row, that is the smaller of 205 and 239 - 8 = 231.
    const int width = qMin(labelsMaxWidth(star, otp), x - inner.left());
    const QFont small = loginFont(option.font);
    const int titleHeight = option.fontMetrics.height();
    drawText(painter, QRect(inner.left(), inner.top(), width, titleHeight), index.data(Qt::DisplayRole).toString(),
             option.font, textColor);
    drawText(painter, QRect(inner.left(), inner.top() + titleHeight, width, QFontMetrics(small).height()),
             index.data(SEAccountListModel::LoginRole).toString(), small, loginColor);
}

void SESelectAccountCell::drawText(QPainter *painter, const QRect &rect, const QString &text, const QFont &font,
                                   const QColor &color) const {
    const QString elided = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
    QList<QTextLayout::FormatRange> formats;
    // Marks past the cut end at the cut; the ellipsis is never marked.
    const int kept = elided == text ? int(text.size()) : int(elided.size()) - 1;
    // The ranges refer to the full text, so they are cut to the part that is still shown. If four
    // characters are kept, a range at 2 of length 5 shrinks to length 2, and a range at 6 is
    // dropped.
    for (QTextLayout::FormatRange range : highlights(text)) {
        if (range.start >= kept)
            continue;
        range.length = qMin(range.length, kept - range.start);
        formats << range;
    }
    QTextLayout layout(elided, font, painter->device());
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Formats can make the text wider than it was measured. The spare width of one ellipsis helps
    // it stay on the single line created here, and the clip below cuts whatever passes the
    // rectangle.
    line.setLineWidth(rect.width() + QFontMetrics(font).horizontalAdvance(QChar(0x2026)));
    layout.endLayout();
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect);
    layout.draw(painter, rect.topLeft());
    painter->restore();
}
