#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class SetupPlanModel;

// The strip at the bottom of the main window's label list: how many setup tasks are done, and a
// button that shows the plan. Hidden once every task is done.
class SetupProgressViewController : public QWidget {
    Q_OBJECT
public:
    explicit SetupProgressViewController(SetupPlanModel *model = nullptr, QWidget *parent = nullptr);
    ~SetupProgressViewController() override;

    // "Setup 3/8".
    static QString progressText(const SetupPlanModel &model);
    QString text() const { return progressText(m_model); }
    void update();
    Q_INVOKABLE void windowWillClose();

private:
    SetupPlanModel &m_model;
    std::shared_ptr<int> m_observerToken;
    QLabel *m_textField;
};
