#include "mainwindow/ui/CardIconImage.h"

#include "foundation/XCard.h"
#include "mainwindow/ui/CardIconView.h"

#include <QPainter>

QPixmap CardIconImage::pixmap(const XCard &card, int size, qreal devicePixelRatio) {
    // One unshown icon view draws every picture, so that rows drawn by a delegate show exactly what
    // the icon widget shows: symbol, custom picture, website icon or the downloading mark.
    static CardIconView *view = [] {
        auto *made = new CardIconView;
        made->setAttribute(Qt::WA_DontShowOnScreen);
        return made;
    }();
    view->resize(size, size);
    view->setCard(card);
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    view->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    // The view follows no download for a picture already drawn.
    view->reset();
    return pixmap;
}
