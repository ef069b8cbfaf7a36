#pragma once

#include <QtGlobal>

// The occasional request for a rating, at most once every 7 days and only for users who
// synchronise or keep at least ten cards of their own. Linux has no system review prompt: a
// request only records when to ask again. Main thread.
class RateAppModel {
public:
    static bool shouldAskToRateApp();
    // Cards of the main database without the user label 3.
    static qint64 cardCount();
    static bool shouldAskAgain();
    static void askAgainAfterDays(qint64 days);
    static void rateApp();
    // Opens the store's review page (a setting with no built-in value).
    static void reviewApp();
};
