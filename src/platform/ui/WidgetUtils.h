#pragma once

#include <QColor>

class QLabel;
class QLineEdit;
class QPalette;
class QLayout;
class QPushButton;
class QWidget;

// Small helpers the windows share.
class WidgetUtils {
public:
    // The label's text in the system red colour (a problem), or in the palette's text colour.
    static void setWarningColor(QLabel *label, bool warning);
    // Empties the layout; its widgets go once control returns to the event loop, since one of them
    // may be the sender of the click that led here.
    static void clearLayoutLater(QLayout *layout);
    // Moves the keyboard focus out of a widget that is about to go, to the first focusable child of
    // `successor` (or, without one, to nothing), while every widget is still whole: a push button
    // that loses the focus inside a dialog walks the dialog's children, and must not do so from the
    // middle of its page's destructor.
    static void moveFocusOut(QWidget *old, QWidget *successor = nullptr);
    // Takes a page or row out of its window: the focus leaves it, it hides, and it is deleted once
    // control returns to the event loop (one of its buttons may be sending the click that led here).
    static void retireLater(QWidget *old, QWidget *successor = nullptr);
    // Makes the button the window's default as in a dialog, for a window that is not a QDialog:
    // Return and Enter click the focused push button, or else the default one, and Escape closes.
    static void setDefaultButton(QWidget *window, QPushButton *button);
    // Places a top-level window that is about to show for the first time centred over another
    // window, or on the screen (the one under the pointer) without one; kept on that screen.
    static void centreWindow(QWidget *window, const QWidget *over = nullptr);
    // The window's size with the frame the window manager puts around it; before it first shows, the
    // frame is not known and room for a title bar is counted.
    static QSize decoratedSize(const QWidget *window);
    // Empties a field that held a secret. Unlike QLineEdit::clear, which records the removal in the
    // field's undo history (every removed character stays there until the field goes), setting the
    // text forgets the history; the old text's buffer is then freed, and the program wipes freed memory.
    static void clearSecret(QLineEdit *field);
    // WCAG contrast ratio of two colours, 1 to 21.
    static double contrastRatio(const QColor &a, const QColor &b);
    // The palette's accent (highlight) colour, made lighter or darker until it reads on the
    // background with at least the given contrast (light and dark palettes alike).
    static QColor readableAccent(const QPalette &palette, const QColor &background, double minimumRatio = 4.5);
};
