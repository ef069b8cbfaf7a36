#pragma once

#include "extension/ui/SELayoutViewController.h"

class QLabel;
class QPushButton;

// Shows why the run stopped, with a close button and, when asked, a link to report the problem.
class SEErrorLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEErrorLayout(QWidget *parent = nullptr);

    void layoutDidPush(const QVariantMap &params) override;

    const QString &error() const { return m_error; }
    bool isReportProblemShown() const;

private:
    QString m_error;
    QLabel *m_errorField = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
