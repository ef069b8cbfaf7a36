/*
 * Builds the star as a text glyph rather than an icon, so its on and off looks are a character and
 * a palette colour, both applied by set().
 */
#include "extension/ui/SEStarButton.h"

#include "platform/Strings.h"

#include <QToolButton>

namespace {
// The star's yellow, the same as the list rows'.
const QColor starColor(0xf5, 0xc2, 0x11);
} // namespace

// The parent must not be null, because set(), called before returning, reads the parent's palette.
QToolButton *SEStarButton::make(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("starButton"));
    button->setAccessibleName(QStringLiteral("starButton"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCheckable(true);
    button->setToolTip(Strings::localized(QStringLiteral("star_button")));
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    button->setFont(font);
    set(button, false);
    return button;
}

// A click toggles only the checked state; the glyph and colour stay behind until this is called
// with the new value.
void SEStarButton::set(QToolButton *button, bool hasStar) {
    button->setChecked(hasStar);
    button->setText(hasStar ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText,
                     hasStar ? starColor : button->parentWidget()->palette().color(QPalette::PlaceholderText));
    button->setPalette(palette);
}
