#pragma once

#include "shell/ui/SetupPlanActions.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;
class SetupPlanModel;

// The setup plan panel at the right of the main window: the tasks with their check boxes and do
// buttons, hidden until the user asks for it.
class SetupPlanViewController : public QWidget {
    Q_OBJECT
public:
    // The model defaults to the program's own.
    explicit SetupPlanViewController(SetupPlanActions actions, SetupPlanModel *model = nullptr,
                                     QWidget *parent = nullptr);
    ~SetupPlanViewController() override;

    void update();
    Q_INVOKABLE void windowWillClose();

private:
    SetupPlanActions m_actions;
    SetupPlanModel &m_model;
    std::shared_ptr<int> m_observerToken;
    QLabel *m_headerField;
    QVBoxLayout *m_rows;
};
