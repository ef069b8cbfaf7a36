#pragma once

#include "foundation/XCard.h"

#include <QWidget>

class CardIconView;
class QLabel;

// A row of the template picker: the template's icon (tag 70), title (tag 1) and, when it was used
// recently, a mark (tag 2).
class SelectTemplateCell : public QWidget {
    Q_OBJECT
public:
    explicit SelectTemplateCell(QWidget *parent = nullptr);

    const XCardPtr &card() const { return m_card; }
    void setCard(const XCardPtr &card, bool isRecent);
    bool isRecentMarkShown() const;

private:
    XCardPtr m_card;
    CardIconView *m_icon;
    QLabel *m_titleField;
    QLabel *m_recentMark;
};
