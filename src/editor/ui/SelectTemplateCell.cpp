#include "editor/ui/SelectTemplateCell.h"

#include "foundation/ColorModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

SelectTemplateCell::SelectTemplateCell(QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    m_icon = new QLabel(this);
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
    QPixmap disc(20, 20);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QString color = card->color();
    painter.setBrush(ColorModel::colorForName(color.isEmpty() ? std::nullopt : std::optional<QString>(color))
                         .value_or(QColor(0x99, 0x99, 0x99)));
    painter.drawEllipse(1, 1, 18, 18);
    painter.end();
    m_icon->setPixmap(disc);
    m_titleField->setText(card->title());
    m_recentMark->setVisible(isRecent);
}

bool SelectTemplateCell::isRecentMarkShown() const {
    return !m_recentMark->isHidden();
}
