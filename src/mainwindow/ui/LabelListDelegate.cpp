/*
 * Lays out and draws one sidebar row from the item model's roles. paint() first lets the style
 * draw the background, then takes one of two paths: a group header, which returns early, or a
 * label row. Both place the icon from the left, the chevron or count from the right, and give the
 * name what remains. neededWidth() adds up the same margins, icon sizes and gaps without painting,
 * so a change to one of these numbers in paint() must be made there too.
 */
#include "mainwindow/ui/LabelListDelegate.h"

#include "foundation/ImageUtils.h"
#include "mainwindow/LabelListItemModel.h"
#include "platform/ui/TintedImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

void LabelListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool isGroup = index.data(LabelListItemModel::IsGroupRole).toBool();
    const QPalette &palette = opt.palette;
    const bool selected = opt.state & QStyle::State_Selected;
    const bool active = opt.state & QStyle::State_Active;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The row background: the style's selection for a chosen label, nothing otherwise.
    opt.text.clear();
    // With text and icon emptied in the copied option, the style has only the panel to draw; the
    // contents are painted by hand below.
    opt.icon = QIcon();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    const QRect r = opt.rect.adjusted(8, 0, -8, 0);
    const QString icon = index.data(LabelListItemModel::IconRole).toString();
    QColor tint = index.data(LabelListItemModel::TintRole).value<QColor>();
    // The label's own colour is kept aside because tint is replaced on selected rows, and the
    // user-label branch below still needs the original.
    const QColor labelColor = tint;
    const QColor text = selected
                            ? palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText)
                            : palette.color(QPalette::Text);
    // A selected row's icon takes the highlighted text colour so that it stands out from the
    // selection; a row without a colour uses the plain text colour.
    if (!tint.isValid() || selected)
        tint = selected ? text : palette.color(QPalette::Text);

    int x = r.left();
    if (isGroup) {
        QFont font = opt.font;
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        painter->setFont(font);
        QColor groupText = palette.color(QPalette::Text);
        groupText.setAlphaF(0.6f);
        const int iconSize = 14;
        TintedImage::draw(*painter, QRectF(x, r.center().y() - iconSize / 2 + 1, iconSize, iconSize), icon, tint);
        x += iconSize + 6;
        const bool expanded = index.data(LabelListItemModel::ExpandedRole).toBool();
        const int chevron = 12;
        TintedImage::draw(*painter, QRectF(r.right() - chevron, r.center().y() - chevron / 2 + 1, chevron, chevron),
                          expanded ? QStringLiteral("expand") : QStringLiteral("collapse"), groupText);
        painter->setPen(groupText);
        // The name ends 4 pixels before the chevron, and a longer one is elided to that width.
        const QRect textRect(x, r.top(), r.right() - chevron - 4 - x, r.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(opt.text.isEmpty() ? index.data().toString() : opt.text,
                                                            Qt::ElideRight, textRect.width()));
        // This path leaves early, so it needs its own restore() to balance the save() above.
        painter->restore();
        return;
    }

    x += 8;
    const int iconSize = 16;
    const QRectF iconRect(x, r.center().y() - iconSize / 2, iconSize, iconSize);
    if (labelColor.isValid() && index.data(LabelListItemModel::IsUserLabelRole).toBool()) {
        // A user's coloured label keeps its colour as a full-colour picture, selected or not.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image =
            ImageUtils::imageWithTintColor(TintedImage::pixmap(icon, Qt::black, iconSize, ratio).toImage(), labelColor);
        image.setDevicePixelRatio(ratio);
        painter->drawImage(iconRect, image);
    } else {
        TintedImage::draw(*painter, iconRect, icon, tint);
    }
    x += iconSize + 8;
    painter->setFont(opt.font);
    int right = r.right();
    const QVariant count = index.data(LabelListItemModel::CountRole);
    // An invalid count means that none is shown, and the name may then run almost to the right
    // margin.
    if (count.isValid()) {
        const QString number = QString::number(count.toLongLong());
        QColor countColor = text;
        if (!selected)
            countColor.setAlphaF(0.55f);
        painter->setPen(countColor);
        const int width = painter->fontMetrics().horizontalAdvance(number);
        painter->drawText(QRect(right - width, r.top(), width, r.height()), Qt::AlignVCenter | Qt::AlignRight, number);
        // The right edge moves in by the number's real width, so a short count leaves more room
        // for the name.
        right -= width + 1;
    } else {
        right -= 5;
    }
    painter->setPen(text);
    // In a 200 pixel row starting at 0, the content runs from 8 to 191 and the name starts at 40.
    // A count 24 pixels wide moves the right edge to 166, leaving 122 for the name. The lower
    // bound of 0 prevents a negative width when the pane is very narrow.
    const QRect textRect(x, r.top(), std::max(0, right - x - 4), r.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    painter->restore();
}

int LabelListDelegate::neededWidth(const QStyleOptionViewItem &option, const QModelIndex &index) {
    // The same margins as paint(). The pane's first width is made from it, so that a larger font does
    // not cut the built-in names; the rows themselves take the list's width.
    const QString name = index.data().toString();
    // The left and right margins of 8 pixels each.
    int width = 16;
    if (index.data(LabelListItemModel::IsGroupRole).toBool()) {
        QFont font = option.font;
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        // Icon, gap, name, gap and chevron: a name 60 pixels wide makes the header 112 in total.
        // The font must be altered as in paint(), or the measured name would differ from the drawn
        // one.
        width += 14 + 6 + QFontMetrics(font).horizontalAdvance(name) + 4 + 12;
    } else {
        const QFontMetrics metrics(option.font);
        // Room for a four-digit count, so that the names do not move as counts grow.
        width +=
            8 + 16 + 8 + metrics.horizontalAdvance(name) + 4 + metrics.horizontalAdvance(QStringLiteral("0000")) + 1;
    }
    return width;
}

QSize LabelListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    Q_UNUSED(index);
    // The width is simply the one offered. A font 15 pixels high keeps the row at 25, and one 20
    // pixels high raises it to 28.
    return {option.rect.width(), std::max(rowHeight, QFontMetrics(option.font).height() + 8)};
}
