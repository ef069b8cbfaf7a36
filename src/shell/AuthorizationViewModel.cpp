/*
 * Takes a password from typing, biometrics or fast unlock and answers through the delegate.
 * passwordDidEnter is the common path: a loaded database is checked on the spot, an unloaded one
 * starts a load whose outcome arrives through two observers. The remembered source decides how a
 * wrong password is reported, and m_observing tells whether an outcome is still awaited. Closing
 * the window or destroying the object ends the wait.
 */
#include "shell/AuthorizationViewModel.h"

#include "foundation/Update.h"
#include "platform/BiometricAuth.h"
#include "platform/Error.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/StorageConstants.h"
#include "storage/TouchIDModel.h"
#include "storage/UnlockModel.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/DatabaseModelProxy.h"

namespace {
// Shorter fast-unlock input is stored but not tried: three characters do nothing, the fourth
// triggers the attempt.
constexpr int fastUnlockLength = 4;
}

AuthorizationViewModel::AuthorizationViewModel(bool shouldLoadExtraDatabases)
    : m_shouldLoadExtraDatabases(shouldLoadExtraDatabases), m_ds(DataSourceFactory::mainSource()) {}

AuthorizationViewModel::~AuthorizationViewModel() {
    stopObserving();
}

bool AuthorizationViewModel::okButtonDidClick(const QString &password) {
    if (password.isEmpty())
        return false;
    passwordDidEnter(password, Source::Typed);
    return true;
}

void AuthorizationViewModel::passwordDidEnter(const QString &password, Source source) {
    // Kept in a member because a load answers after this call has returned, and
    // wrongPasswordDidEnter needs the source then.
    m_passwordSource = source;
    const auto database = std::dynamic_pointer_cast<DatabaseModel>(m_ds->databaseModel());
    if (!database)
        return;
    // A loaded database is answered before this call returns, so the delegate must be set by then.
    if (database->isLoaded()) {
        if (database->validatePassword(password))
            validPasswordDidEnter();
        else
            wrongPasswordDidEnter();
        return;
    }
    if (!database->isUnloaded())
        return; // a load runs already; its outcome answers
    // Observe before posting: the outcome is delivered on the main queue, never before this returns.
    const std::shared_ptr<LocalModel> proxy = m_ds->databaseModel();
    if (proxy && !m_observing) {
        // Requires that a shared_ptr already owns this object; shared_from_this() throws
        // otherwise.
        const auto self = shared_from_this();
        proxy->addObserver(self, &AuthorizationViewModel::loadDatabaseDidComplete,
                           Storage::UpdateName::loadDatabaseCompletion);
        proxy->addObserver(self, &AuthorizationViewModel::loadDatabaseDidFail, Storage::UpdateName::loadDatabaseFail);
        m_observing = true;
    }
    // A refused load brings no outcome to wait for, so the observers come off again and a later
    // attempt can register anew.
    if (!database->loadDatabaseWithPassword(password, true))
        stopObserving();
}

void AuthorizationViewModel::loadDatabaseDidComplete(const Update &) {
    // An outcome that arrives after windowWillClose() has ended the wait is dropped here.
    if (!m_observing)
        return;
    stopObserving();
    // The flag is turned round because the argument asks for background loading: a view model made
    // with true passes false, and the extra databases are loaded before success is reported.
    DatabaseManager::instance().loadExtraDatabasesAsync(!m_shouldLoadExtraDatabases);
    validPasswordDidEnter();
}

void AuthorizationViewModel::loadDatabaseDidFail(const Update &) {
    if (!m_observing)
        return;
    // Ends the wait before the delegate hears of the failure, so that a new password entered from
    // its callback can register observers again.
    stopObserving();
    const auto database = std::dynamic_pointer_cast<DatabaseModel>(m_ds->databaseModel());
    const qint64 code = database ? database->loadDatabaseError() : 0;
    if (code == Storage::ErrorCode::DecryptFailed) {
        wrongPasswordDidEnter();
        return;
    }
    if (m_delegate.internalError)
        m_delegate.internalError(code);
}

void AuthorizationViewModel::setFastUnlock(const QString &text, bool fastUnlockVisible) {
    // A repeated notification with the same text must not try the same symbols twice.
    if (text == m_fastUnlock)
        return;
    m_fastUnlock = text;
    if (text.size() < fastUnlockLength || !fastUnlockVisible)
        return;
    // Symbols that yield no password lead to the password layout, not to a wrong-password report.
    if (const std::optional<QString> password = UnlockModel::instance().fastUnlockWithSymbols(text))
        passwordDidEnter(*password, Source::FastUnlock);
    else if (m_delegate.showPasswordLayout)
        m_delegate.showPasswordLayout();
}

bool AuthorizationViewModel::shouldFastUnlock() const {
    return UnlockModel::instance().canFastUnlock();
}

void AuthorizationViewModel::windowWillClose() {
    stopObserving();
}

void AuthorizationViewModel::validPasswordDidEnter() {
    if (m_delegate.validPasswordDidEnter)
        m_delegate.validPasswordDidEnter();
}

void AuthorizationViewModel::wrongPasswordDidEnter() {
    if (m_passwordSource != Source::Typed) {
        if (m_delegate.showPasswordLayout)
            m_delegate.showPasswordLayout();
        return;
    }
    if (m_delegate.wrongPasswordDidEnter)
        m_delegate.wrongPasswordDidEnter();
}

void AuthorizationViewModel::stopObserving() {
    if (!m_observing)
        return;
    m_observing = false;
    // Removal goes by the plain pointer because the destructor comes here too, when
    // shared_from_this() no longer works.
    if (const std::shared_ptr<LocalModel> proxy = m_ds->databaseModel())
        proxy->removeObserver(this);
}

bool AuthorizationViewModel::isTouchIDErrorShown(const Error &error) {
    return TouchIDModel::isErrorShown(error);
}
