/*
 * Paints a white symbol over a filled ellipse. The setters turn their names into a colour and a
 * picture file and ask for a repaint; paintEvent() draws from those stored results and leaves out
 * whichever is missing.
 */
#include "mainwindow/ui/SymbolView.h"

#include "foundation/ColorModel.h"
#include "mainwindow/SymbolModel.h"
#include "platform/ui/TintedImage.h"

#include <QPainter>

SymbolView::SymbolView(QWidget *parent) : QWidget(parent) {}

void SymbolView::setColor(const QString &color) {
    m_color = color;
    m_backgroundColor = ColorModel::colorForName(color);
    update();
}

void SymbolView::setSymbol(const QString &symbol) {
    m_symbol = symbol;
    const QString file = SymbolModel::instance().filePathForSymbol(symbol);
    if (!file.isEmpty())
        m_symbolFile = file;
    update();
}

QRectF SymbolView::symbolRect() const {
    // The width alone sets the inset on all four sides: a 32 by 32 view has an inset of about 3.2,
    // leaving 25.6 by 25.6.
    const float inset = 0.1f * float(width());
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

void SymbolView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_backgroundColor) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_backgroundColor);
        painter.drawEllipse(QRectF(rect()));
    }
    if (!m_symbolFile.isEmpty())
        TintedImage::drawFile(painter, symbolRect(), m_symbolFile, Qt::white);
}
