#pragma once

class QToolButton;
class QWidget;

// The star of a card or account screen: a filled yellow star for a favourite ("star_on_icon"), an
// outline otherwise ("star_off_icon"). Checkable, so assistive technology reads its state.
class SEStarButton {
public:
    // A button named "starButton".
    static QToolButton *make(QWidget *parent);
    static void set(QToolButton *button, bool hasStar);
};
