/*
 * Gathers the values of a line and reads them by header name once the line is complete, so the
 * order of columns does not matter. The "type" column then decides: a login and a note each have
 * their own method, and other types make no card here. Those methods and their helpers write into
 * the open cardBuilder(), so they may run only between the start and the end of a card.
 */
#include "exchange/BitwardenCsvFormat.h"

#include "exchange/ImportText.h"

BitwardenCsvFormat::BitwardenCsvFormat() {
    setName(QStringLiteral("Bitwarden (.csv)"));
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Start the Bitwarden desktop application (or open the web vault)\n"
                                   "- Enter your password and log in\n"
                                   "- Choose File > Export vault\n"
                                   "- Choose the \".csv\" file format and enter your password\n"
                                   "- Save the file\n"
                                   "- Note: the CSV export holds logins and secure notes only, no cards or "
                                   "identities"));
}

void BitwardenCsvFormat::formatDidStartCard() {
    CsvFormat::formatDidStartCard();
    // Values left from the line before would shift the new ones away from their headers.
    m_fields.clear();
}

void BitwardenCsvFormat::formatDidFindField(const QString &text, qint64) {
    // The position in this list is later matched with the position in headers(), so values must be
    // appended in column order, empty ones included.
    m_fields.append(text);
}

void BitwardenCsvFormat::formatDidEndCard() {
    if (!cardBuilder())
        return;
    // A missing type column reads as empty text, which matches neither kind.
    const QString type = fieldWithName(QStringLiteral("type")).value_or(QString());
    if (type == QLatin1String("login")) {
        addLoginItem();
    } else if (type == QLatin1String("note")) {
        addNoteItem();
    } else {
        // An unsupported type leaves through closeCard() and skips the base class's end step.
        closeCard();
        return;
    }
    CsvFormat::formatDidEndCard();
}

std::optional<QString> BitwardenCsvFormat::fieldWithName(const QString &header) const {
    const qsizetype index = headers().indexOf(header);
    // The header may be absent, or the line may be shorter than the header line; both give no
    // value rather than an empty one.
    if (index < 0 || index >= m_fields.size())
        return std::nullopt;
    return m_fields.at(index);
}

void BitwardenCsvFormat::addLoginItem() {
    XCardBuilder &card = *cardBuilder();
    card.setTitle(fieldWithName(QStringLiteral("name")).value_or(QString()))
        .setNotes(fieldWithName(QStringLiteral("notes")).value_or(QString()));
    card.addFieldWithName(ImportText::databaseText("login_field"),
                          fieldWithName(QStringLiteral("login_username")).value_or(QString()), QStringLiteral("login"));
    card.addFieldWithName(ImportText::databaseText("password_field"),
                          fieldWithName(QStringLiteral("login_password")).value_or(QString()),
                          QStringLiteral("password"));
    // One column can hold several addresses split by commas: "one,two" adds two website fields.
    // Without the column none is added.
    if (const auto uris = fieldWithName(QStringLiteral("login_uri"))) {
        for (const QString &uri : uris->split(QLatin1Char(',')))
            card.addFieldWithName(ImportText::databaseText("url_field"), uri, QStringLiteral("website"));
    }
    const QString totp = fieldWithName(QStringLiteral("login_totp")).value_or(QString());
    // The one-time password field is added only when the column has a value, unlike login and
    // password.
    if (!totp.isEmpty())
        card.addFieldWithName(ImportText::databaseText("one_time_password_type"), totp,
                              QStringLiteral("one_time_password"));
    addFields(fieldWithName(QStringLiteral("fields")).value_or(QString()));
    addFolder(fieldWithName(QStringLiteral("folder")).value_or(QString()),
              fieldWithName(QStringLiteral("favorite")).value_or(QString()));
}

void BitwardenCsvFormat::addNoteItem() {
    XCardBuilder &card = *cardBuilder();
    card.setTitle(fieldWithName(QStringLiteral("name")).value_or(QString()))
        .setNotes(fieldWithName(QStringLiteral("notes")).value_or(QString()));
    // A note with custom fields stays an ordinary card, so the fields show.
    if (!addFields(fieldWithName(QStringLiteral("fields")).value_or(QString())))
        card.setType(QStringLiteral("note")).setSymbol(QStringLiteral("note"));
    addFolder(fieldWithName(QStringLiteral("folder")).value_or(QString()),
              fieldWithName(QStringLiteral("favorite")).value_or(QString()));
}

// Reads one field per line, split at the first ": ", so "Door: a: b" gives the name "Door" and the
// value "a: b". A line without the separator is skipped and does not count as added, which matters
// to addNoteItem().
bool BitwardenCsvFormat::addFields(const QString &text) {
    bool added = false;
    const QString separator = QStringLiteral(": ");
    // The text is copied because replace() works in place; line ends are unified so that no \r
    // stays at the end of a value.
    for (const QString &line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        const qsizetype at = line.indexOf(separator);
        if (at < 0)
            continue;
        const QString name = line.left(at);
        cardBuilder()->addFieldWithName(name, line.mid(at + separator.size()), guessFieldType(name));
        added = true;
    }
    return added;
}

void BitwardenCsvFormat::addFolder(const QString &folder, const QString &favorite) {
    XCardBuilder &card = *cardBuilder();
    // Only the exact text "1" sets the star.
    if (favorite == QLatin1String("1"))
        card.setHasStar(true);
    if (!folder.isEmpty()) {
        // The label is created first, since both the card's label and its colour are taken from
        // the id. Without a folder the card's colour and icon setting stay as they were.
        const qint32 labelId = addLabel(folder);
        card.addLabelWithId(labelId).setColor(colorOfLabel(labelId)).resetUseWebsiteIcon();
    }
}
