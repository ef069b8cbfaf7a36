#pragma once

class QLabel;
class QLayout;

// Small helpers the windows share.
class WidgetUtils {
public:
    // The label's text in the system red colour (a problem), or in the palette's text colour.
    static void setWarningColor(QLabel *label, bool warning);
    // Empties the layout; its widgets go once control returns to the event loop, since one of them
    // may be the sender of the click that led here.
    static void clearLayoutLater(QLayout *layout);
};
