#pragma once

#include "extension/ui/SELayoutViewController.h"

// One yes-or-no question; it pops with "result". Closing the popup answers nothing.
class SEQueryLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEQueryLayout(QWidget *parent = nullptr);

    // "query": the question.
    void layoutDidPush(const QVariantMap &params) override;
    void viewDidAppear() override;
    const QString &query() const { return m_query; }
    // The close button closes the popup without answering, even with screens below.
    bool isNavigationBack() const override { return false; }
    void navigationButtonDidClick() override;

private:
    QString m_query;
    QLabel *m_queryField = nullptr;
    QPushButton *m_yesButton = nullptr;
    QPushButton *m_noButton = nullptr;
};
