#include "autofill/AuthorizationModel.h"

#include "autofill/AutofillConstants.h"
#include "autofill/AutofillHandler.h"
#include "autofill/RottenBool.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"

AuthorizationModel::AuthorizationModel(AutofillHandler &handler) : m_handler(handler) {}

bool AuthorizationModel::submitPassword(const QString &password) {
    // The handler's check loads the databases when needed and never lets a wrong text cost the
    // stored password; it also does the unlock bookkeeping on success.
    m_result = m_handler.validatePassword(password);
    return m_result;
}

void AuthorizationModel::windowWillClose() {
    if (m_closed)
        return;
    m_closed = true;
    m_handler.setAuthorizationResult(RottenBool(m_result, AutofillConstants::authorizationLifetime));
    if (m_completion)
        m_completion();
}

QString AuthorizationModel::databaseDisplayName() {
    const auto main = DatabaseManager::instance().mainDatabaseModel();
    return main ? main->displayName() : QString();
}
