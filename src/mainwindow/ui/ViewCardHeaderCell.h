#pragma once

#include "foundation/XCard.h"

#include <QWidget>

class ClickableTextField;
class QLabel;
class QToolButton;
class StarButton;

// The card view's first row: the card's icon (a button for the icon menu), title, labels, star and
// the warnings that apply (compromised, weak or reused password, expiring, expired). Every click is
// passed on; the cell changes nothing itself.
class ViewCardHeaderCell : public QWidget {
    Q_OBJECT
public:
    explicit ViewCardHeaderCell(QWidget *parent = nullptr);

    void setCard(const XCardPtr &card, const QString &labels, const QString &searchQuery);
    const XCardPtr &card() const { return m_card; }

    QToolButton *cardIconButton() const { return m_cardIconButton; }
    StarButton *starButton() const { return m_starButton; }
    QToolButton *compromisedPasswordButton() const { return m_compromisedPasswordButton; }
    QToolButton *weakPasswordButton() const { return m_weakPasswordButton; }
    QToolButton *samePasswordButton() const { return m_samePasswordButton; }
    QToolButton *expiringButton() const { return m_expiringButton; }
    QToolButton *expiredButton() const { return m_expiredButton; }

Q_SIGNALS:
    void cellTitleDidClick(ViewCardHeaderCell *cell);
    void cellStarDidClick(ViewCardHeaderCell *cell);
    void cellCardIconDidClick(ViewCardHeaderCell *cell);
    void compromisedPasswordButtonDidClick();
    void weakPasswordButtonDidClick();
    void samePasswordButtonDidClick();
    void expiringButtonDidClick();
    void expiredButtonDidClick();

private:
    QToolButton *warningButton(const QString &name, const QString &toolTipKey);
    void setButtons();

    XCardPtr m_card;
    QToolButton *m_cardIconButton;
    ClickableTextField *m_titleField;
    QLabel *m_labelsField;
    StarButton *m_starButton;
    QToolButton *m_compromisedPasswordButton;
    QToolButton *m_weakPasswordButton;
    QToolButton *m_samePasswordButton;
    QToolButton *m_expiringButton;
    QToolButton *m_expiredButton;
};
