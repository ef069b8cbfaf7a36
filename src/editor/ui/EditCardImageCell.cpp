/*
 * Keeps the picture at full size and derives what the label shows from it, so repeated fitting
 * doesn't scale an already scaled copy. setData() must come before fitToHeight(), which does
 * nothing without a decoded picture.
 */
#include "editor/ui/EditCardImageCell.h"

#include "editor/EditCardAttachments.h"

#include <QLabel>
#include <QPixmap>

void EditCardImageCell::setData(const QByteArray &data) {
    m_data = data;
    QPixmap pixmap;
    pixmap.loadFromData(data);
    contentView()->setObjectName(QStringLiteral("imageView"));
    contentView()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->setMinimumSize(1, 1);
    m_pixmap = pixmap;
    contentView()->setPixmap(pixmap);
}

void EditCardImageCell::fitToHeight(int height) {
    if (m_pixmap.isNull())
        return;
    // Only shrinks: at a height of 200, a picture 500 high becomes 200 and one 120 high stays.
    contentView()->setPixmap(
        m_pixmap.height() > height ? m_pixmap.scaledToHeight(qMax(1, height), Qt::SmoothTransformation) : m_pixmap);
}

double EditCardImageCell::heightForWidth(double width, const QByteArray &data) {
    return EditCardAttachments::imageRowHeight(width, data);
}
