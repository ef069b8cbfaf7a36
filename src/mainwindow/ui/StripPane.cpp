#include "mainwindow/ui/StripPane.h"

#include "mainwindow/MainWindowNames.h"

#include <QEvent>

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
    // isHidden() flips before these arrive, whether or not the pane itself is visible.
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && watched != m_content)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void StripPane::relayout() {
    const int band = MainWindowNames::stripHeight;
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
