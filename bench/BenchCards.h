/*
 * Builds an XDatabase in memory from one seeded generator, which database() creates and hands by
 * reference to card() and on to word() and password(). Labels go in first, then cards, which refer
 * to those labels by id. All draws come from one sequence, so adding, removing or moving a draw
 * changes the content generated after it. The card count takes no part in the draws: with one
 * seed, a document of 10,000 cards has the same cards as the first 10,000 of a larger one.
 */
#pragma once

// Realistic generated cards for the benchmarks: web logins, bank cards and notes with several fields,
// password histories, notes of a few lines, labels and some non-ASCII text, as years of imports
// leave them. Deterministic: one seed gives the same cards on every run.
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"

#include <QRandomGenerator>
#include <QStringList>

namespace BenchCards {

constexpr int labelCount = 20;
// Label ids run from 100 to 119 and card ids from 1000 up, so labelCount can grow to 900 before
// the two ranges meet.
constexpr qint32 firstLabelId = 100;
constexpr qint32 firstCardId = 1000;

// The card-list benchmark searches for "zurich" and "Mail", so its results depend on these words
// staying in the list.
inline const QStringList &words() {
    static const QStringList list = {
        QStringLiteral("mail"),   QStringLiteral("bank"),    QStringLiteral("Café"),    QStringLiteral("shop"),
        QStringLiteral("travel"), QStringLiteral("forum"),   QStringLiteral("Zürich"),  QStringLiteral("cloud"),
        QStringLiteral("games"),  QStringLiteral("news"),    QStringLiteral("office"),  QStringLiteral("music"),
        QStringLiteral("school"), QStringLiteral("health"),  QStringLiteral("Ålesund"), QStringLiteral("energy"),
        QStringLiteral("phone"),  QStringLiteral("insure"),  QStringLiteral("library"), QStringLiteral("garden"),
        QStringLiteral("crédit"), QStringLiteral("parking"), QStringLiteral("tickets"), QStringLiteral("photos")};
    return list;
}

inline QString word(QRandomGenerator &random) {
    return words().at(random.bounded(words().size()));
}

inline QString password(QRandomGenerator &random) {
    // Letters and digits that are easily confused (l, o, I, O, 0, 1) are left out, and no
    // character here needs escaping in XML.
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789-_!#%");
    QString text;
    for (int i = 0; i < 16; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

inline XFieldPtr field(const QString &name, const QString &value, const QString &type, const QString &autofill) {
    XFieldBuilder builder;
    builder.setName(name).setType(type).setValue(value);
    // An empty autofill leaves the builder's value unset rather than setting it to an empty
    // string.
    if (!autofill.isEmpty())
        builder.setAutofill(autofill);
    return builder.build();
}

// Card number i (0-based), with id firstCardId + i.
inline XCardPtr card(int i, QRandomGenerator &random) {
    // Drawn before the kind is known, so notes use up this draw too. Lower-casing keeps the
    // accents: "Zürich" gives "zürich" in the login and the website.
    const QString site = word(random).toLower();
    // One hour per card, in milliseconds. The cast comes before the multiplication because the
    // product no longer fits a 32-bit int from card 597 on.
    const qint64 stamp = 1600000000000 + qint64(i) * 3600000;
    XCardBuilder builder;
    builder.setItemId(firstCardId + i);
    // 0 to 6 makes a web login, 7 and 8 a bank card, 9 a note: about 70, 20 and 10 percent.
    const int kind = random.bounded(10);
    if (kind < 7) {
        builder.setTitle(QStringLiteral("%1 %2 account %3").arg(word(random), site).arg(i));
        XFieldBuilder pass;
        pass.setName(QStringLiteral("Password")).setType(QStringLiteral("password"));
        pass.setAutofill(QStringLiteral("current-password"));
        pass.setValue(password(random));
        // Two earlier passwords, as a few years of changes leave them.
        pass.putHistoryValue(password(random), stamp - 86400000);
        pass.putHistoryValue(password(random), stamp - 2 * 86400000);
        pass.setScore(2 + random.bounded(3), password(random));
        builder
            .addField(*field(QStringLiteral("Login"), QStringLiteral("user%1@%2-mail.example").arg(i).arg(site),
                             QStringLiteral("login"), QStringLiteral("username")))
            .addField(*pass.build())
            .addField(*field(QStringLiteral("Website"),
                             QStringLiteral("https://www.%1%2.example/login").arg(site).arg(i),
                             QStringLiteral("website"), QStringLiteral("url")))
            .addField(*field(QStringLiteral("E-mail"), QStringLiteral("me.%1@mail.example").arg(i),
                             QStringLiteral("email"), QStringLiteral("email")));
    } else if (kind < 9) {
        builder.setTitle(QStringLiteral("%1 card %2").arg(word(random)).arg(i));
        // Values derive from i: card 57 with a four-letter site gets number "4000 0057 4 0000",
        // expiry "04/27" (57 % 9 is 3, plus 1) and code 157. The month stays within 01 to 09, so
        // the fixed leading zero holds.
        builder
            .addField(*field(QStringLiteral("Holder"), QStringLiteral("Zoë Müller %1").arg(i), QStringLiteral("text"),
                             QStringLiteral("cc-name")))
            .addField(*field(QStringLiteral("Number"),
                             QStringLiteral("4000 %1 %2 0000").arg(i % 10000, 4, 10, QLatin1Char('0')).arg(site.size()),
                             QStringLiteral("number"), QStringLiteral("cc-number")))
            .addField(*field(QStringLiteral("Expires"), QStringLiteral("0%1/2%2").arg(1 + i % 9).arg(i % 10),
                             QStringLiteral("expiry"), QStringLiteral("cc-exp")))
            .addField(*field(QStringLiteral("CVV"), QString::number(100 + i % 900), QStringLiteral("pin"),
                             QStringLiteral("cc-csc")));
    } else {
        builder.setType(XCard::noteType).setTitle(QStringLiteral("Notes on %1 %2").arg(word(random)).arg(i));
    }
    // A note has no fields, so it gets this text without a draw; about a third of the other cards
    // get it too.
    if (kind == 9 || random.bounded(3) == 0) {
        builder.setNotes(QStringLiteral("Recovery codes kept at home, ask Zoë about the %1 one.\n"
                                        "Security question: first school in %2.\nChanged after the %3 incident.")
                             .arg(word(random), word(random), word(random)));
    }
    builder.addLabelWithId(firstLabelId + random.bounded(labelCount));
    // About a quarter of the cards draw a second label, which can be the same as the first.
    if (random.bounded(4) == 0)
        builder.addLabelWithId(firstLabelId + random.bounded(labelCount));
    if (random.bounded(20) == 0)
        builder.setHasStar(true);
    return builder.buildWithTimeStamp(stamp);
}

// A document of that many cards and labelCount labels.
inline XDatabase database(int cardCount, quint32 seed = 42) {
    QRandomGenerator random(seed);
    XDatabase database;
    for (int i = 0; i < labelCount; ++i) {
        database.addItem(*XLabelBuilder()
                              .setItemId(firstLabelId + i)
                              .setName(QStringLiteral("%1 label %2").arg(word(random)).arg(i))
                              .build());
    }
    for (int i = 0; i < cardCount; ++i)
        database.addItem(*card(i, random));
    return database;
}

} // namespace BenchCards
