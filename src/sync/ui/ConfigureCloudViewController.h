#pragma once

#include "sync/ConfigureCloudModel.h"

#include <QWidget>
#include <functional>
#include <memory>

class DatabaseModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The cloud configuration pane of one database: one row per cloud kind (logo, title, state, a radio
// button that is on for the current kind, the kind's re-sign-in button), the last-sync line and the
// close, sync and resolve-error buttons. Picking another row switches the database's kind and starts
// the sign-in of the new account from this pane. The restore-from-cloud sheet shows it in restore
// mode (no last-sync line, no buttons but close) and puts its own progress over it.
class ConfigureCloudViewController : public QWidget {
    Q_OBJECT
public:
    ConfigureCloudViewController(std::shared_ptr<DatabaseModel> databaseModel, bool restoreMode = false,
                                 QWidget *parent = nullptr);
    ~ConfigureCloudViewController() override;

    const std::shared_ptr<DatabaseModel> &databaseModel() const { return m_model.databaseModel(); }
    // Told when the user presses close.
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

    void showProgressIndicatorWithMessage(const QString &message);
    void hideProgressIndicator();
    void update();

    // The row of the kind at that index was picked (the table's selection).
    void selectRow(qint64 row);
    void reauthenticate();
    void syncButtonDidClick();
    void resolveErrorButtonDidClick();

    // No connection: the "no_connection_error" alert on the window; false.
    static bool checkConnection(QWidget *window);

private:
    void showWarningWithHandler(std::function<void()> handler);
    void rebuildRows();
    // A browser sign-in runs: its waiting line with Cancel shows until the sign-in ends.
    void updateWaiting();

    ConfigureCloudModel m_model;
    std::shared_ptr<int> m_observerToken;
    std::function<void()> m_closeHandler;
    bool m_isShowingProgress = false;
    QLabel *m_titleField = nullptr;
    QLabel *m_promptField = nullptr;
    QWidget *m_tableView = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLabel *m_lastSyncField = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressField = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_syncButton = nullptr;
    QPushButton *m_resolveErrorButton = nullptr;
    QWidget *m_waitingView = nullptr;
};
