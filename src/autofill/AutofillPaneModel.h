#pragma once

#include <QList>
#include <QStringList>

// The browser integration preferences: how long an access token lives ("ask_password", whose change
// drops every token issued so far), whether biometrics may approve an authorization, and the
// add-on pages in the browsers' stores. Main thread.
class AutofillPaneModel {
public:
    enum class Browser { Chrome, Opera, Firefox, Edge };

    static const QList<qint64> &askPasswordValues();
    // "always", minutes up to 60, whole hours above, then "once".
    static QStringList askPasswordTitles();
    // Index of the stored value among the choices; -1 when it is not one of them.
    static int askPasswordIndex();
    // -1 (nothing chosen) is ignored.
    static void setAskPasswordIndex(int index);

    static bool isTouchID();
    static void setIsTouchID(bool value);
    static bool isTouchIDEnabled();

    static QString storeAddress(Browser browser);
    static bool openStore(Browser browser);
};
