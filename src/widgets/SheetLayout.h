#pragma once

class QBoxLayout;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;

// The pieces every sheet shares: a bold title line at the top, Cancel and OK at the bottom.
class SheetLayout {
public:
    static QLabel *addTitle(QBoxLayout *layout, QWidget *parent);
    // The Cancel and OK buttons at the bottom (named cancelButton and okButton, titled with
    // "cancel_button" and "ok_button"); OK is the default button.
    static QDialogButtonBox *addCancelAndOk(QBoxLayout *layout, QWidget *parent, QPushButton **cancelButton,
                                            QPushButton **okButton);
};
