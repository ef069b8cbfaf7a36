#pragma once

class QLabel;
class QLayout;
class QWidget;

// Small helpers the windows share.
class WidgetUtils {
public:
    // The label's text in the system red colour (a problem), or in the palette's text colour.
    static void setWarningColor(QLabel *label, bool warning);
    // Empties the layout; its widgets go once control returns to the event loop, since one of them
    // may be the sender of the click that led here.
    static void clearLayoutLater(QLayout *layout);
    // Places a top-level window that is about to show for the first time centred over another
    // window, or on the screen (the one under the pointer) without one; kept on that screen.
    static void centreWindow(QWidget *window, const QWidget *over = nullptr);
};
