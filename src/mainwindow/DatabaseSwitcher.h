#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class DatabaseModel;
struct Update;

// The card list's database switcher without its widgets: making a loaded database current, and unlocking one that is
// not loaded with the password the user entered (after which it becomes current, its password is kept in the main
// database and, when it can, it synchronises). Main thread.
class DatabaseSwitcher : public QObject {
    Q_OBJECT
public:
    explicit DatabaseSwitcher(QObject *parent = nullptr);
    ~DatabaseSwitcher() override;

    // A loaded database becomes current: true when the current database changed. An unloaded one
    // changes nothing (the caller asks for its password).
    static bool selectLoadedDatabase(const QString &name);
    static bool isLoaded(const QString &name);
    // Starts loading the database with the password; false when the load was not accepted.
    bool loadDatabase(const QString &name, const QString &password);

Q_SIGNALS:
    // The database was unlocked and made current; changed says whether the current one changed.
    void databaseDidLoad(const QString &name, bool changed);
    // The password did not open it.
    void databaseDidFailToLoad(const QString &name, const QString &displayName);

private:
    void loadDidEnd(const Update &update, bool succeeded);
    void stopObserving();

    std::shared_ptr<DatabaseModel> m_loading;
    QString m_loadingName;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
