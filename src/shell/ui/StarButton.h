#pragma once

#include <QToolButton>

// A star toggle (favourite): filled and yellow when on, an outline in the disabled text colour when
// off.
class StarButton : public QToolButton {
    Q_OBJECT
public:
    explicit StarButton(QWidget *parent = nullptr);

    void setState(bool on);
    bool state() const { return isChecked(); }

private:
    void updateLook();
};
