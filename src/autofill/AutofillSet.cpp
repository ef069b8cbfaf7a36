/*
 * Translates between role values and display names purely by position. values(), nameKeys() and,
 * built from the keys, names() are parallel lists, so an index found in one is used directly in
 * another. A role added, removed or moved in one list must change at the same place in the other,
 * or every later role gets the wrong name.
 */
#include "autofill/AutofillSet.h"

#include "foundation/XAutofillUtils.h"
#include "platform/Strings.h"

const QStringList &AutofillSet::values() {
    static const QStringList values{AutofillRole::ccNumber,   AutofillRole::ccName,          AutofillRole::ccExp,
                                    AutofillRole::ccExpMonth, AutofillRole::ccExpYear,       AutofillRole::ccCsc,
                                    AutofillRole::username,   AutofillRole::currentPassword, AutofillRole::oneTimeCode,
                                    AutofillRole::url,        AutofillRole::extra,           AutofillRole::off};
    return values;
}

const QStringList &AutofillSet::nameKeys() {
    // Paired by index with values(): "password_autofill" at index 7 names currentPassword, also at
    // index 7.
    static const QStringList keys{QStringLiteral("cc_number_autofill"),     QStringLiteral("cc_name_autofill"),
                                  QStringLiteral("cc_exp_autofill"),        QStringLiteral("cc_exp_month_autofill"),
                                  QStringLiteral("cc_exp_year_autofill"),   QStringLiteral("cc_csc_autofill"),
                                  QStringLiteral("username_autofill"),      QStringLiteral("password_autofill"),
                                  QStringLiteral("one_time_code_autofill"), QStringLiteral("url_autofill"),
                                  QStringLiteral("extra_autofill"),         QStringLiteral("off_autofill")};
    return keys;
}

const QStringList &AutofillSet::names() {
    // Built once: the names of the language in force at first use.
    static const QStringList names = [] {
        QStringList result;
        for (const QString &key : nameKeys())
            result.append(Strings::localized(key, Strings::databaseTable));
        return result;
    }();
    return names;
}

QString AutofillSet::valueByName(const QString &name) {
    const qsizetype index = names().indexOf(name);
    return index < 0 ? QString() : values().at(index);
}

QString AutofillSet::nameOfValue(const QString &value) {
    // An empty value skips the search and goes straight to the fallback.
    qsizetype index = value.isEmpty() ? -1 : values().indexOf(value);
    // "off" is itself in the list, so the index can no longer be negative and at() stays in range.
    if (index < 0)
        index = values().indexOf(AutofillRole::off);
    return names().at(index);
}
