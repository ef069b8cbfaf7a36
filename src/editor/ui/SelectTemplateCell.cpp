/*
 * Shows one template as an icon, a title that takes the spare width and a star for recent use. The
 * constructor only builds the empty row; setCard() fills it and may be called again with another
 * card. The card is dereferenced there, so it must not be null.
 */
#include "editor/ui/SelectTemplateCell.h"

#include "mainwindow/ui/CardIconView.h"

#include <QHBoxLayout>
#include <QLabel>

SelectTemplateCell::SelectTemplateCell(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    // The same picture as in the card list: the template's symbol on its colour.
    m_icon = new CardIconView(this);
    m_icon->setFixedSize(24, 24);
    m_icon->setProperty("tag", 70);
    m_titleField = new QLabel(this);
    m_titleField->setProperty("tag", 1);
    m_recentMark = new QLabel(QStringLiteral("\u2605"), this);
    m_recentMark->setProperty("tag", 2);
    m_recentMark->setObjectName(QStringLiteral("recentMark"));
    layout->addWidget(m_icon);
    layout->addWidget(m_titleField, 1);
    layout->addWidget(m_recentMark);
}

void SelectTemplateCell::setCard(const XCardPtr &card, bool isRecent) {
    m_card = card;
    m_icon->setCard(*card);
    m_titleField->setText(card->title());
    m_recentMark->setVisible(isRecent);
}

// Asks for the mark's own hidden flag, because isVisible() would also be false while the row or
// its window is not on screen.
bool SelectTemplateCell::isRecentMarkShown() const {
    return !m_recentMark->isHidden();
}
