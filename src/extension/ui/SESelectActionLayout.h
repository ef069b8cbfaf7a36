#pragma once

#include "extension/ui/SELayoutViewController.h"

class QToolButton;

// Asks whether to fill an account or a payment card, on a page with both kinds of form. The choice
// goes to the popup model; the close button (or Escape) closes the popup.
class SESelectActionLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SESelectActionLayout(QWidget *parent = nullptr);

    void viewDidAppear() override;
    bool isNavigationBack() const override { return false; }
    void navigationButtonDidClick() override;

    void localizeView();
    void autofillAccountButtonDidClick();
    void autofillCardButtonDidClick();

private:
    QLabel *m_layoutTitleField = nullptr;
    QPushButton *m_autofillAccountButton = nullptr;
    QPushButton *m_autofillCardButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
