#pragma once

#include "extension/ui/SELayoutViewController.h"

// No account matches the page: search all accounts, or add one.
class SENotFoundLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SENotFoundLayout(QWidget *parent = nullptr);

    void viewDidAppear() override;
    bool isNavigationBack() const override { return false; }
    void navigationButtonDidClick() override;

private:
    QLabel *m_promptField = nullptr;
    QPushButton *m_searchAccountButton = nullptr;
    QPushButton *m_addAccountButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
