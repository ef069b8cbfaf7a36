/*
 * Describes the add menu as four parallel lists joined only by position. A row that is added,
 * moved or removed must change in names(), values() and templateIds() alike, while images()
 * follows values() by itself. Each list is built on its first call and kept until the program
 * ends.
 */
#include "mainwindow/AddActionSet.h"

const QStringList &AddActionSet::names() {
    static const QStringList names{QStringLiteral("web_account_template"), QStringLiteral("credit_card_template"),
                                   QStringLiteral("totp_template"),        QStringLiteral("id_passport_template"),
                                   QStringLiteral("note_template"),        QStringLiteral("another_template")};
    return names;
}

const QStringList &AddActionSet::values() {
    static const QStringList values{QStringLiteral("add_web_account"), QStringLiteral("add_credit_card"),
                                    QStringLiteral("add_totp"),        QStringLiteral("add_id_passport"),
                                    QStringLiteral("add_note"),        QStringLiteral("add_another")};
    return values;
}

const QStringList &AddActionSet::images() {
    // Derived from the values, so "add_totp" gives "add_totp_button_Template".
    static const QStringList images = [] {
        QStringList list;
        for (const QString &value : values())
            list.append(value + QStringLiteral("_button_Template"));
        return list;
    }();
    return images;
}

const QList<qint32> &AddActionSet::templateIds() {
    static const QList<qint32> ids{102, 101, 120, 105, 0, 0};
    return ids;
}

qint32 AddActionSet::templateIdByValue(const QString &value) {
    // "add_totp" is row 2 and gives 120. "add_note" is row 4 and gives 0, the same answer as an
    // unknown value.
    const qsizetype row = values().indexOf(value);
    return row < 0 ? 0 : templateIds().value(row);
}
