#pragma once

#include "mainwindow/ui/ViewCardFieldCell.h"

class StrengthIndicator;

// A password row: the field cell with the strength bar under the value, and the digits of a shown
// password in the accent colour.
class ViewCardPasswordCell : public ViewCardFieldCell {
    Q_OBJECT
public:
    explicit ViewCardPasswordCell(QWidget *parent = nullptr);

    StrengthIndicator *strengthIndicator() const { return m_strengthIndicator; }
    // The password as rich text: digits coloured, search matches marked when passwords are searched.
    static QString passwordHtml(const QString &password, const QString &searchQuery, const QColor &digitColor);

protected:
    void setViews() override;
    void setValue() override;

private:
    StrengthIndicator *m_strengthIndicator;
};
