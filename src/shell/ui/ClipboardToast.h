#pragma once

#include "shell/ui/BackgroundView.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

// The short note over a pane after a value was copied: it shows at once, and one second after its
// latest show it fades out over half a second, so copies in quick succession keep it up.
class ClipboardToast : public BackgroundView {
    Q_OBJECT
public:
    static constexpr int visibleMs = 1000;
    static constexpr int fadeMs = 500;

    explicit ClipboardToast(const QString &text, QWidget *parent = nullptr);

    void showToast();
    double opacity() const;
    QLabel *textField() const { return m_textField; }

private:
    void hideToast(quint64 show);

    QLabel *m_textField;
    QGraphicsOpacityEffect *m_effect;
    QPropertyAnimation *m_fade;
    quint64 m_show = 0;
};
