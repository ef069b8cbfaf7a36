#pragma once

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The shape the two choice screens share: the top bar, two large choice buttons in the middle, and
// help with the problem link at the bottom.
class SEChoiceScreen {
public:
    // A large button of the choice.
    static QPushButton *makeChoiceButton(QWidget *parent, const char *name);
    static void layOut(QWidget *screen, QToolButton *navigation, QLabel *title, QPushButton *first, QPushButton *second,
                       QPushButton *help, QPushButton *reportProblem);
};
