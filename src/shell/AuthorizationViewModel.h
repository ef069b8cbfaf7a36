#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class DataSource;
struct Error;
struct Update;

// What the authorization view does with a password, headless: checks it against the loaded main
// database, or loads the main database with it, and reports valid, wrong or an internal error. A
// wrong password from biometrics or fast unlock only sends the view back to its password layout; only
// a typed one reaches the wrong-password report. Main thread.
class AuthorizationViewModel : public std::enable_shared_from_this<AuthorizationViewModel> {
public:
    enum class Source { Typed = 0, TouchID = 1, FastUnlock = 2 };

    struct Delegate {
        std::function<void()> validPasswordDidEnter;
        // A typed password was wrong.
        std::function<void()> wrongPasswordDidEnter;
        std::function<void()> showPasswordLayout;
        // A load failed for another reason than a wrong password.
        std::function<void(qint64 code)> internalError;
    };

    // shouldLoadExtraDatabases: after the main database loads, load the extra ones to completion
    // first (true) or in the background (false).
    explicit AuthorizationViewModel(bool shouldLoadExtraDatabases);
    ~AuthorizationViewModel();

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // Checks a non-empty typed password; false (nothing done) for an empty one.
    bool okButtonDidClick(const QString &password);
    void passwordDidEnter(const QString &password, Source source);
    // The fast-unlock field changed; fastUnlockVisible says whether its group shows.
    void setFastUnlock(const QString &text, bool fastUnlockVisible);
    // Whether the view opens in the fast-unlock layout.
    bool shouldFastUnlock() const;

    // The host window closed: load outcomes are no longer looked at.
    void windowWillClose();

    // Whether a failed biometric check is shown to the user: only failed, unavailable, not enrolled
    // and locked out are; cancellations pass silently.
    static bool isTouchIDErrorShown(const Error &error);

    Source passwordSource() const { return m_passwordSource; }
    bool isObservingLoad() const { return m_observing; }

private:
    void loadDatabaseDidComplete(const Update &update);
    void loadDatabaseDidFail(const Update &update);
    void validPasswordDidEnter();
    void wrongPasswordDidEnter();
    void stopObserving();

    bool m_shouldLoadExtraDatabases;
    Delegate m_delegate;
    Source m_passwordSource = Source::Typed;
    QString m_fastUnlock;
    bool m_observing = false;
    std::shared_ptr<DataSource> m_ds;
};
