/*
 * Lays out a centred title over a busy bar, with equal stretches above and below; it holds no
 * state and reacts to nothing.
 */
#include "extension/ui/SEIdleLayout.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SEIdleLayout::SEIdleLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(QStringLiteral("IdleLayout"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = new QLabel(QStringLiteral("Kestrova"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    // Scales from the current font, so a 10 point default gives a 14 point title.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto *busy = named(new QProgressBar(this), "progressIndicator");
    // An equal minimum and maximum of 0 makes Qt draw a moving busy bar without a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumWidth(160);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch();
}
