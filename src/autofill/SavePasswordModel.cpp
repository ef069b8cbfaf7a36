/*
 * Picks the window's texts by whether outdated accounts were given, passes the save to the
 * handler, and settles the never-ask choice and the completion once, when the window closes.
 */
#include "autofill/SavePasswordModel.h"

#include "autofill/AutofillConstants.h"
#include "autofill/AutofillHandler.h"
#include "platform/Strings.h"

SavePasswordModel::SavePasswordModel(AutofillHandler &handler, QString host, QString href, AFAccount account,
                                     QList<AFAccount> outdated)
    : m_handler(handler), m_host(std::move(host)), m_href(std::move(href)), m_account(std::move(account)),
      m_outdated(std::move(outdated)) {}

QString SavePasswordModel::query() const {
    const QString key = isUpdate() ? QStringLiteral("update_password_query") : QStringLiteral("save_password_query");
    return Strings::localized(key).replace(AutofillText::hostPlaceholder, m_host);
}

QString SavePasswordModel::saveButtonTitle() const {
    return Strings::localized(isUpdate() ? QStringLiteral("update_button") : QStringLiteral("save_button"));
}

bool SavePasswordModel::save() {
    return m_handler.savePasswordWithHref(m_href, m_account, m_outdated);
}

QString SavePasswordModel::savedAfterUnlockText() {
    return Strings::localized(QStringLiteral("save_after_unlock_message"));
}

void SavePasswordModel::windowWillClose() {
    if (m_closed)
        return;
    // Set before the calls below, so a completion that leads back here returns at once instead of
    // running twice.
    m_closed = true;
    // Read only at closing, so the choice can be changed freely while the window is open.
    if (m_neverAsk)
        m_handler.ignoreUrl(m_host);
    if (m_completion)
        m_completion();
}
