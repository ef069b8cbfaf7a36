/*
 * Draws the rating bar and shows the crack time under it, both read from a StrengthIndicatorModel
 * owned as a child. A password goes into the model; when strengthChanged comes back,
 * strengthDidChange() sets the label and asks for a repaint, which fetches the cell colours.
 */
#include "tools/ui/StrengthIndicator.h"

#include "tools/StrengthIndicatorModel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

StrengthIndicator::StrengthIndicator(QWidget *parent)
    : QWidget(parent), m_model(new StrengthIndicatorModel(this)), m_bar(new QWidget(this)),
      m_crackTime(new QLabel(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This widget only reserves a strip in the layout; paintEvent() of the parent draws the cells
    // at its geometry.
    m_bar->setFixedHeight(6);
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_bar);
    QFont small = m_crackTime->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_crackTime->setFont(small);
    m_crackTime->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_crackTime);
    // A space instead of no text keeps one line of text in the label while there is no rating.
    m_crackTime->setText(QStringLiteral(" "));
    connect(m_model, &StrengthIndicatorModel::strengthChanged, this, &StrengthIndicator::strengthDidChange);
}

void StrengthIndicator::setPassword(const QString &password) {
    m_model->setPassword(password);
}

void StrengthIndicator::strengthDidChange() {
    const QString text = m_model->crackTime();
    m_crackTime->setText(text.isEmpty() ? QStringLiteral(" ") : text);
    update();
}

void StrengthIndicator::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bar = m_bar->geometry();
    const int gap = 3;
    const int cells = StrengthIndicatorModel::cellCount;
    // A bar 209 wide loses three gaps of 3, leaving cells of 50 that start at 0, 53, 106 and 159.
    const qreal width = (bar.width() - gap * (cells - 1)) / qreal(cells);
    for (int i = 0; i < cells; ++i) {
        const QRectF cell(bar.left() + i * (width + gap), bar.top(), width, bar.height());
        QColor color = m_model->strength() ? m_model->colorForCell(i) : palette().color(QPalette::Mid);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(cell, 2, 2);
    }
}
