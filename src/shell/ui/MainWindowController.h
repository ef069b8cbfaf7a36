#pragma once

#include "shell/ui/RootWindowController.h"

#include <QPointer>
#include <memory>

class QLabel;

// The unlocked application's window. For now a plain window titled with the current database's
// name, with the lock command; the three-pane browser replaces its contents. Dropped when its
// window closes.
class MainWindowController : public RootWindowController {
    Q_OBJECT
public:
    static MainWindowController *instance();
    static MainWindowController *current();

    MainWindowController();
    ~MainWindowController() override;

    // The questions asked once per entry (expiring cards, cloud set-up); none yet.
    void askQuestions();
    void lock();

protected:
    QWidget *loadWindow() override;
    void windowWillClose() override;

private:
    void updateTitle(QWidget *window);

    QLabel *m_databaseField = nullptr;
    std::shared_ptr<int> m_observerToken;
};
