#pragma once

#include "autofill/AFAccount.h"

#include <QList>
#include <QString>
#include <functional>

class AutofillHandler;

// What the save-password window shows and does: save a submitted login as a new card, or update the
// cards whose password is outdated; the never-ask box puts the host on the ignore list whichever
// way the window ends. Main thread.
class SavePasswordModel {
public:
    SavePasswordModel(AutofillHandler &handler, QString host, QString href, AFAccount account,
                      QList<AFAccount> outdated);

    bool isUpdate() const { return !m_outdated.isEmpty(); }
    // The question with the page's host in place of the placeholder.
    QString query() const;
    QString saveButtonTitle() const;

    bool isNeverAskForThisWebsite() const { return m_neverAsk; }
    void setIsNeverAskForThisWebsite(bool neverAsk) { m_neverAsk = neverAsk; }

    // Saves or updates; false when the program is locked and the save waits for the unlock (the
    // window then says so instead of closing as if it were done).
    bool save();
    // What the window says after a save that waits for the unlock.
    static QString savedAfterUnlockText();
    // The window closed, after Save, Not now or the close button. Runs once.
    void windowWillClose();
    // Told when the window has ended (the application returns to its previous state).
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

    const QString &host() const { return m_host; }
    const QString &href() const { return m_href; }
    const AFAccount &account() const { return m_account; }
    const QList<AFAccount> &outdated() const { return m_outdated; }

private:
    AutofillHandler &m_handler;
    QString m_host;
    QString m_href;
    AFAccount m_account;
    QList<AFAccount> m_outdated;
    bool m_neverAsk = false;
    bool m_closed = false;
    std::function<void()> m_completion;
};
