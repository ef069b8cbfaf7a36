/*
 * Shows a note by switching the opacity of a widget that stays in place. Each showToast makes it
 * opaque and starts a timer; the timer of the latest call starts the fade back to zero.
 */
#include "shell/ui/ClipboardToast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

ClipboardToast::ClipboardToast(const QString &text, QWidget *parent)
    : BackgroundView(parent), m_textField(new QLabel(text, this)), m_effect(new QGraphicsOpacityEffect(this)),
      m_fade(new QPropertyAnimation(m_effect, "opacity", this)) {
    setObjectName(QStringLiteral("clipboardToast"));
    setBackgroundColor(palette().color(QPalette::Highlight));
    m_textField->setObjectName(QStringLiteral("clipboardField"));
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setForegroundRole(QPalette::HighlightedText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(m_textField);
    m_effect->setOpacity(0);
    setGraphicsEffect(m_effect);
    // At zero opacity the widget still covers its area, so clicks must pass through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setDuration(fadeMs);
    m_fade->setEndValue(0.0);
}

void ClipboardToast::showToast() {
    // A fade still running would pull the opacity down again.
    m_fade->stop();
    m_effect->setOpacity(1);
    raise();
    // With shows at 0 and 600 ms, the timer at 1000 carries 1 while m_show is 2, so only the one
    // at 1600 fades.
    const quint64 show = ++m_show;
    QTimer::singleShot(visibleMs, this, [this, show] { hideToast(show); });
}

void ClipboardToast::hideToast(quint64 show) {
    // Only the latest show hides it: a newer copy keeps the toast up for its own second.
    if (show != m_show)
        return;
    m_fade->setStartValue(m_effect->opacity());
    m_fade->start();
}

double ClipboardToast::opacity() const {
    return m_effect->opacity();
}
