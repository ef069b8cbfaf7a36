#pragma once

#include <QString>

// Turns the keys of an export's columns ("cardNumber", "expiry_date") into field names for people
// ("Card Number", "Expiry date"). Letter tests and upper-casing are those of ASCII; every other
// character is copied and counts as not upper-case.
class KeyNames {
public:
    enum class Underscores {
        Keep,
        // Every "_" becomes a space.
        All,
        // Every "_" after the first character becomes a space.
        AfterFirst,
    };

    struct Style {
        // A space before every upper-case letter that follows a character that is not one.
        bool splitCamelCase = false;
        Underscores underscores = Underscores::Keep;
        // Removed from the front of the result when it starts with it.
        QString droppedPrefix;
    };

    // The first character upper-cased, then the style's rules; the empty key stays empty.
    static QString nameFromKey(const QString &key, const Style &style);
};
