#pragma once

#include <QStringList>

// The logins used most recently, for login drop-downs: at most 9 distinct logins of the loaded
// databases' live cards, newest card first. Main thread.
class RecentLoginUtils {
public:
    static constexpr qsizetype maxLogins = 9;
    static QStringList recentLogins();
};
