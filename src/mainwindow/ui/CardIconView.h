#pragma once

#include "foundation/XCard.h"
#include "mainwindow/CardIconState.h"

#include <QImage>
#include <QWidget>
#include <memory>

class SymbolView;

// The picture of a card in lists, the card view and the editor (see CardIconState). Rows reuse it:
// setCard() overwrites everything an earlier card showed. While the card's website icon downloads
// it shows a downloading mark and follows the icon model until the download ends. Holders find it
// by the object name "cardIcon".
class CardIconView : public QWidget {
    Q_OBJECT
public:
    explicit CardIconView(QWidget *parent = nullptr);
    ~CardIconView() override;

    void setCard(const XCard &card);
    void reset();
    CardIconState::State state() const { return m_state; }
    SymbolView *symbolView() const { return m_symbolView; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void enter(const CardIconState::Choice &choice);

    CardIconState::State m_state = CardIconState::State::Symbol;
    std::optional<WebsiteIcon> m_websiteIcon;
    QImage m_customIcon;
    QString m_website;
    SymbolView *m_symbolView = nullptr;
    std::shared_ptr<int> m_observerToken;
};
