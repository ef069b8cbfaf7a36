/*
 * Shows one card's icon in one of four states picked by CardIconState: a symbol drawn by a child
 * widget, or a custom picture, a downloading mark or a website icon painted here. setCard() reads
 * the card and, while its website icon is downloading, subscribes to WebsiteIconModel. Both
 * setCard() and the observer finish in enter(), which stores the state and asks for a repaint.
 * reset() ends the subscription, before each new card and on destruction.
 */
#include "mainwindow/ui/CardIconView.h"

#include "mainwindow/MainWindowNames.h"
#include "mainwindow/ui/SymbolView.h"
#include "platform/ui/TintedImage.h"
#include "storage/WebsiteIconModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

CardIconView::CardIconView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cardIcon"));
}

CardIconView::~CardIconView() {
    reset();
}

// Drops the website icon but keeps m_state, so a view in the Website state paints nothing until
// the next setCard().
void CardIconView::reset() {
    m_websiteIcon.reset();
    if (m_observerToken) {
        WebsiteIconModel::instance().removeObserver(m_observerToken);
        m_observerToken.reset();
    }
}

void CardIconView::setCard(const XCard &card) {
    reset();
    if (!m_symbolView) {
        m_symbolView = new SymbolView(this);
        m_symbolView->setGeometry(rect());
    }
    m_symbolView->setColor(card.color());
    m_symbolView->setSymbol(card.symbol());
    m_customIcon = QImage();
    if (const std::optional<QByteArray> bytes = card.customIcon())
        m_customIcon = QImage::fromData(*bytes);
    m_website = card.website().value_or(QString());

    WebsiteIconModel &icons = WebsiteIconModel::instance();
    const CardIconState::Choice choice = CardIconState::choose(card, icons);
    if (choice.state == CardIconState::State::Downloading) {
        m_observerToken = std::make_shared<int>(0);
        // The observer holds the view through a QPointer, so an update that comes after the view
        // is gone does nothing.
        QPointer<CardIconView> self(this);
        icons.addObserver(
            m_observerToken,
            [self](int &, const Update &) {
                if (self)
                    self->enter(CardIconState::afterDownload(self->m_website, WebsiteIconModel::instance()));
            },
            m_website);
    }
    enter(choice);
}

// Needs m_symbolView, which setCard() creates before it subscribes or calls this.
void CardIconView::enter(const CardIconState::Choice &choice) {
    m_state = choice.state;
    m_websiteIcon = choice.websiteIcon;
    m_symbolView->setVisible(m_state == CardIconState::State::Symbol);
    update();
}

void CardIconView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Null until the first setCard(), which gives the new child its geometry itself.
    if (m_symbolView)
        m_symbolView->setGeometry(rect());
}

void CardIconView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A square that follows the width alone; a custom picture of other proportions is stretched to
    // fill it.
    const QRectF bounds(0, 0, width(), width());
    switch (m_state) {
    case CardIconState::State::Symbol:
        break;
    case CardIconState::State::Custom:
        // Bytes that are no picture leave the icon blank.
        if (!m_customIcon.isNull())
            painter.drawImage(bounds, m_customIcon);
        break;
    case CardIconState::State::Downloading:
        // A margin of a fifth on each side: at a width of 40 that is 8, which leaves 24 for the
        // mark.
        TintedImage::draw(painter, bounds.adjusted(width() / 5.0, width() / 5.0, -width() / 5.0, -width() / 5.0),
                          QStringLiteral("downloading"), palette().color(QPalette::PlaceholderText));
        break;
    case CardIconState::State::Website:
        if (!m_websiteIcon)
            break;
        if (CardIconState::isHiresIcon(*m_websiteIcon)) {
            QPainterPath clip;
            const double radius = CardIconState::hiresCornerRadius(bounds.width());
            clip.addRoundedRect(bounds, radius, radius);
            // Set before the fill and the image, or both would keep square corners. The colour is
            // painted first, as the ground under the image.
            painter.setClipPath(clip);
            if (m_websiteIcon->color)
                painter.fillRect(bounds, *m_websiteIcon->color);
            painter.drawImage(CardIconState::hiresImageRect(bounds, m_websiteIcon->color.has_value()),
                              m_websiteIcon->image);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(QPalette::AlternateBase));
            painter.drawEllipse(bounds);
            painter.drawImage(CardIconState::lowresImageRect(bounds), m_websiteIcon->image);
        }
        break;
    }
}
