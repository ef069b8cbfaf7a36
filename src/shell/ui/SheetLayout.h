#pragma once

class QBoxLayout;
class QLabel;
class QWidget;

// The pieces every sheet shares: a bold title line at the top.
class SheetLayout {
public:
    static QLabel *addTitle(QBoxLayout *layout, QWidget *parent);
};
