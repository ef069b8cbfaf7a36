#pragma once

#include "autofill/AFCard.h"
#include "extension/ui/SELayoutViewController.h"

#include <optional>

class QListView;
class SECardListModel;
class SESelectCardCell;

// The list of payment cards: choosing one fills the page's card form and closes the popup; Show opens
// the card view. Arrows move, Return and double-click choose, Escape goes back or closes.
class SESelectCardLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SESelectCardLayout(QWidget *parent = nullptr);

    // "cards": the cards, one row each.
    void layoutDidPush(const QVariantMap &params) override;
    // From the card view: "selectedCard" fills that card; "card" carries a changed star back.
    void layoutDidPop(const QString &name, const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    const QList<AFCard> &cards() const;
    void localizeView();
    void selectButtonDidClick();
    void showButtonDidClick();
    // Fills the card and closes the popup; none does nothing.
    void selectCard(const std::optional<AFCard> &card);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<AFCard> selectedCard() const;

    SECardListModel *m_model = nullptr;
    SESelectCardCell *m_cell = nullptr;
    QListView *m_tableView = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_showButton = nullptr;
    QLabel *m_layoutTitleField = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
