#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// The synchronisation strip of the main window's left pane, for the current database: a spinner with
// "synchronizing" while a synchronisation runs, an error or warning line with Resolve when the user
// is needed, hidden when all is in order. It redraws on every update of the current database's model
// chain; the host also calls update() when the setup plan changes.
class SyncProgressViewController : public QWidget {
    Q_OBJECT
public:
    explicit SyncProgressViewController(QWidget *parent = nullptr);
    ~SyncProgressViewController() override;

    void update();
    // As if Resolve were pressed: the main window's own warnings lead here.
    void resolveError();

private:
    void setErrorState(const QString &text);

    std::shared_ptr<int> m_observerToken;
    QWidget *m_progressView = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressField = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorImage = nullptr;
    QLabel *m_errorField = nullptr;
    QPushButton *m_resolveButton = nullptr;
};
