/*
 * Shows a texture thumbnail that works like a button: mouse and keyboard both end in the same
 * signal, which carries the texture's name.
 */
#include "shell/ui/TextureCell.h"

#include "shell/AppearanceModel.h"
#include "shell/ui/BackgroundView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
const QSize imageSize(96, 64);
} // namespace

TextureCell::TextureCell(const QString &textureName, QWidget *parent) : QWidget(parent), m_textureName(textureName) {
    setObjectName(textureName);
    setAccessibleName(textureName);
    setFocusPolicy(Qt::StrongFocus);
    m_selectionView = new BackgroundView(this);
    m_selectionView->setBackgroundColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f));
    m_selectionView->hide();
    m_imageView = new QLabel(this);
    m_imageView->setFixedSize(imageSize);
    // Scales until the label is covered, keeping proportions: a 200 x 100 picture becomes 128 x
    // 64, and the label cuts off the extra width.
    m_imageView->setPixmap(QPixmap(AppearanceModel::texturePath(textureName))
                               .scaled(imageSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_imageView);
}

void TextureCell::mousePressEvent(QMouseEvent *event) {
    // The highlight is outside the layout, so it takes the cell's current size at each press.
    m_selectionView->setGeometry(rect());
    m_selectionView->show();
    // Kept below the picture, so the highlight shows in the 4-pixel margin around it.
    m_selectionView->lower();
    event->accept();
}

void TextureCell::mouseReleaseEvent(QMouseEvent *event) {
    m_selectionView->hide();
    // The release arrives here even when the pointer has left the cell, so its position must be
    // checked.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT textureItemDidSelect(m_textureName);
}

void TextureCell::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT textureItemDidSelect(m_textureName);
    else
        QWidget::keyPressEvent(event);
}
