#pragma once
#include "foundation/ObservableModel.h"
#include "foundation/XCard.h"
#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DataSource;
class DispatchQueue;
class Model;
class UserDefaults;

// Checks the passwords of the current database against the breached-password range service and
// keeps those found breached. The result lives in the database itself as record 999 (a compact
// JSON array of strings), so it is saved and synchronised like any item, and a newer record from
// another copy replaces the list at the next "model_update".
//
// Main thread, except the worker of a check, which runs on a background queue of its own and
// shares only the atomic checking flag with the rest.
//
// Updates (on the main queue): "check_passwords_progress" {curentCard, totalCards} as a
// QVariantMap, "check_passwords_failed", "check_passwords_canceled", "check_passwords_completed"
// (qint64 count), "compromised_passwords_model_update". A run in which any password went unchecked
// (transport failure, an answer other than 200) posts "check_passwords_failed" with the last error's
// description (QString) and keeps the earlier list.
class CompromisedPasswordsModel : public ObservableModel,
                                  public std::enable_shared_from_this<CompromisedPasswordsModel> {
public:
    static CompromisedPasswordsModel &instance();
    // A model of its own over the given defaults (tests); instance() uses the standard ones. It
    // follows "model_update" of the current database from the start.
    static std::shared_ptr<CompromisedPasswordsModel> create(UserDefaults &defaults);
    ~CompromisedPasswordsModel() override;

    // Starts a check unless one runs.
    void checkPasswords();
    void cancelCheck();
    bool isChecking() const { return m_isChecking.load(); }

    // The card's password is on the list (exact comparison).
    bool cardHasCompromisedPassword(const XCard &card) const;
    // The same test against the list as it is now, kept by the check: safe to ask on any thread.
    std::function<bool(const XCard &)> compromisedCheck() const;
    // When the list was made; none when nothing is loaded.
    std::optional<QDateTime> lastCheckTime() const;
    qint64 lastCheckTimeValue() const { return m_lastCheckTimeValue; }
    const std::optional<QStringList> &passwords() const { return m_passwords; }

    void eraseData();
    void reset();

    void modelDidUpdate(const Update &update);
    // Takes record 999 of the current database when it is newer than the list held.
    void loadPasswords();
    // Stores the result as record 999 of the current database, or of the given one.
    void savePasswords(const QStringList &passwords);
    void savePasswords(const QStringList &passwords, const std::shared_ptr<Model> &model);

    // The service's address and key, from the defaults at each check.
    QUrl serviceUrl() const;
    QString apiKey() const;

private:
    explicit CompromisedPasswordsModel(UserDefaults &defaults);
    void checkPasswordsWorker(const QList<XCardPtr> &cards, quint64 run, const std::weak_ptr<Model> &target);
    void passwordsDidCheck(const QStringList &passwords, const std::weak_ptr<Model> &target);
    bool isRunCurrent(quint64 run) const;
    void setPasswords(std::optional<QStringList> passwords);

    UserDefaults &m_defaults;
    std::shared_ptr<DataSource> m_dataSource;
    std::unique_ptr<DispatchQueue> m_queue;
    std::atomic<bool> m_isChecking{false};
    // Numbers the runs, so that a run cancelled by a reset never mistakes a later start for its own.
    std::atomic<quint64> m_run{0};
    qint64 m_lastCheckTimeValue = 0;
    std::optional<QStringList> m_passwords;
    QSet<QString> m_passwordSet;
};
