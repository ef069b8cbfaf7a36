#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

// The automatic backup pane of the preferences: how often backups run (never, 2, 7 or 14 days),
// the folder that receives them, when the last one ran and the next is due, and buttons to choose
// and show the folder and to back up at once. Only a backup started here answers with an alert.
class AutoBackupViewController : public QWidget {
    Q_OBJECT
public:
    explicit AutoBackupViewController(QWidget *parent = nullptr);
    ~AutoBackupViewController() override;

    // The stored values of the interval choices, in order.
    static const QList<qint64> &intervals();
    // The choice showing the stored interval; the first ("never") for any other value.
    static int indexForInterval(qint64 days);

    void backupIntervalDidSelect(int index);
    // Takes the folder (after the folder panel): an existing, writable folder only.
    void saveLocation(const QString &path);
    void selectButtonDidClick();
    void showButtonDidClick();
    void backupNowButtonDidClick();
    bool isBackingUpNow() const { return m_isBackingUpNow; }
    bool canBackupNow() const;

private:
    void updateBackupLocation();
    void updateLastBackup();
    void updateNextBackup();
    // Refreshes the texts; true when the backup was the one started here.
    bool backupDidEnd();
    void backupDatabaseDidComplete(const QString &path);
    void backupDatabaseDidFail(const QString &description);

    std::shared_ptr<int> m_observerToken;
    bool m_isBackingUpNow = false;
    QComboBox *m_backupIntervalPopup = nullptr;
    QLabel *m_backupLocation = nullptr;
    QLabel *m_lastBackupField = nullptr;
    QLabel *m_nextBackupField = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_showButton = nullptr;
    QPushButton *m_backupNowButton = nullptr;
};
