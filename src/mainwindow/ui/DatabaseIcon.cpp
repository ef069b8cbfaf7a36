/*
 * Paints a database's tile from a stored icon model. setDatabase() goes through setModel(), which
 * keeps the model and schedules the repaint, and paintEvent() draws nothing until a model has been
 * set.
 */
#include "mainwindow/ui/DatabaseIcon.h"

#include "platform/ui/TintedImage.h"

#include <QPainter>
#include <QPainterPath>

DatabaseIcon::DatabaseIcon(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("databaseIcon"));
}

void DatabaseIcon::setDatabase(const MDatabase &database) {
    setModel(DatabaseIconModel::forDatabase(database));
}

void DatabaseIcon::setModel(const DatabaseIconModel &model) {
    m_model = model;
    setAccessibleName(model.letter());
    update();
}

void DatabaseIcon::paintEvent(QPaintEvent *) {
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), w / 4, w / 4);
    painter.fillPath(tile, m_model->backgroundColor());

    QFont font = painter.font();
    font.setPixelSize(std::max(8, int(h * 0.6)));
    painter.setFont(font);
    painter.setPen(m_model->foregroundColor());
    // The letter and the logo share the tile without overlapping: at the hinted 36 by 28 the
    // letter has x 5 to 18 and the logo 18 to 30.
    painter.drawText(QRectF(5, 0, w / 2 - 5, h), Qt::AlignCenter, m_model->letter());
    if (!m_model->cloudLogo().isEmpty())
        TintedImage::draw(painter, QRectF(w / 2, 3, w / 2 - 6, h - 6), m_model->cloudLogo(),
                          m_model->foregroundColor());
}
