#include "mainwindow/ui/StripPane.h"

#include "mainwindow/MainWindowNames.h"

#include <QEvent>
#include <algorithm>

StripPane::StripPane(QWidget *parent) : QWidget(parent) {}

void StripPane::adopt(QWidget *widget) {
    widget->setParent(this);
    widget->installEventFilter(this);
}

void StripPane::setContent(QWidget *content) {
    m_content = content;
    adopt(content);
    content->lower();
    relayout();
}

void StripPane::addBottomStrip(QWidget *strip) {
    m_bottomStrips.append(strip);
    adopt(strip);
    // Strips share one band: the upper one covers the lower, which must not show through.
    strip->setAutoFillBackground(true);
    strip->raise();
    relayout();
}

void StripPane::setEdgeStrip(QWidget *strip) {
    m_edgeStrip = strip;
    adopt(strip);
    strip->setAutoFillBackground(true);
    strip->raise();
    relayout();
}

void StripPane::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool StripPane::eventFilter(QObject *watched, QEvent *event) {
    // isHidden() flips before these arrive, whether or not the pane itself is visible. A strip whose
    // text changed asks for a new layout: its band may have to grow.
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
         event->type() == QEvent::LayoutRequest) &&
        watched != m_content)
        relayout();
    return QWidget::eventFilter(watched, event);
}

int StripPane::bandHeight() const {
    // The usual band, taller when a shown strip needs more at this width (a larger font, a long
    // wrapped warning).
    int band = MainWindowNames::stripHeight;
    for (const QPointer<QWidget> &strip : std::as_const(m_bottomStrips)) {
        if (!strip || strip->isHidden())
            continue;
        const int needed = strip->hasHeightForWidth() ? strip->heightForWidth(width()) : strip->sizeHint().height();
        band = std::max(band, needed);
    }
    // Never more than half the pane: the content stays usable.
    return std::min(band, std::max(MainWindowNames::stripHeight, height() / 2));
}

void StripPane::relayout() {
    const int band = bandHeight();
    bool anyBottom = false;
    for (const QPointer<QWidget> &strip : std::as_const(m_bottomStrips)) {
        if (!strip)
            continue;
        anyBottom = anyBottom || !strip->isHidden();
        strip->setGeometry(0, height() - band, width(), band);
    }
    if (m_content)
        m_content->setGeometry(0, 0, width(), anyBottom ? height() - band : height());
    if (m_edgeStrip) {
        const int w = MainWindowNames::setupPlanWidth;
        m_edgeStrip->setGeometry(width() - w, 0, w, height());
    }
}
