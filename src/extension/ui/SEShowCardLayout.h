#pragma once

#include "autofill/AFCard.h"
#include "extension/ui/SELayoutViewController.h"

class QToolButton;

// One payment card: number, name, expiry and security code with copy buttons, and its star. Select
// returns the card to the list, which fills it; Back returns without choosing.
class SEShowCardLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEShowCardLayout(QWidget *parent = nullptr);

    // "card": the card shown.
    void layoutDidPush(const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void navigationButtonDidClick() override;

    const AFCard &card() const { return m_card; }
    bool isShowCsc() const { return m_isShowCsc; }
    void setShowCsc(bool show);

    void localizeView();
    // Pops with the card under "card", so the list below shows a changed star.
    void backButtonDidClick();
    void selectButtonDidClick();
    void starButtonDidClick();
    void showCscButtonDidClick();
    void copyCardNumberButtonDidClick();
    void copyNameOnCardButtonDidClick();
    void copyExpiresButtonDidClick();
    void copyCscButtonDidClick();

private:
    void setStarButton();
    void setCardCsc();
    QToolButton *makeCopyButton(const char *name);

    AFCard m_card;
    bool m_isShowCsc = false;
    QLabel *m_layoutTitleField = nullptr;
    QToolButton *m_starButton = nullptr;
    QLabel *m_cardNumberPromptField = nullptr;
    QLabel *m_cardNumberField = nullptr;
    QLabel *m_nameOnCardPromptField = nullptr;
    QLabel *m_nameOnCardField = nullptr;
    QLabel *m_expiresPromptField = nullptr;
    QLabel *m_expiresField = nullptr;
    QLabel *m_cscPromptField = nullptr;
    QLabel *m_cscField = nullptr;
    QToolButton *m_showCscButton = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
