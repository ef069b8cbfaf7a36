/*
 * Shows an attached picture scaled to fit its row and emits cellDidClick on a left press; setData
 * keeps the original bytes, so the click's receiver can read them unscaled.
 */
#include "mainwindow/ui/ViewCardImageCell.h"

#include "mainwindow/ViewCardModel.h"
#include "shell/ui/Outlet.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ViewCardImageCell::ViewCardImageCell(QWidget *parent)
    : QWidget(parent), m_imageView(Outlet::named(new QLabel(this), QStringLiteral("imageView"))) {
    m_imageView->setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 5, 20, 5);
    layout->addWidget(m_imageView);
}

int ViewCardImageCell::heightForWidth(int width, const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // QImageReader takes the size without decoding the picture; unreadable bytes pass an invalid
    // QSize.
    return ViewCardModel::imageRowHeight(width, reader.canRead() ? reader.size() : QSize());
}

void ViewCardImageCell::setData(const QByteArray &data, int width) {
    m_data = data;
    QImage image;
    if (!image.loadFromData(data)) {
        m_imageView->clear();
        return;
    }
    // The 10 is the layout's 5 above and 5 below; the 40 taken off the width is its 20 on each
    // side. At width 300 the picture gets at most 260.
    const int height = heightForWidth(width, data) - 10;
    m_imageView->setPixmap(QPixmap::fromImage(
        image.scaled(QSize(qMax(1, width - 40), qMax(1, height)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ViewCardImageCell::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT cellDidClick(this);
    QWidget::mousePressEvent(event);
}
