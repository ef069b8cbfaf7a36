/*
 * Sorts each cell by the header of its column, since the files of one export, picked together, may
 * differ in their columns. Headers with the same role are handled alike ("title" and "name",
 * "notes" and "text"), some become fields with fixed names, and a header not known here becomes a
 * field named after it.
 */
#include "exchange/SecretsFormat.h"

#include "exchange/ImportText.h"
#include "exchange/KeyNames.h"

SecretsFormat::SecretsFormat() {
    setName(QStringLiteral("Secrets"));
    setHasHeaders(true);
    setMultipleSelection(true);
    setInstructions(QStringLiteral(
        "- Start Secrets on your computer and log in\n"
        "- Choose File > Export and pick \"Comma Separated Values (.zip)\"\n"
        "- Save the ZIP file and extract its CSV files\n"
        "- Select all of them at once\n"
        "- Warning: Secrets exports neither one-time passwords nor card expiry dates; move them by hand"));
}

bool SecretsFormat::isServiceFieldName(const QString &header) {
    return header == QLatin1String("creationDate") || header == QLatin1String("modificationDate") ||
           header == QLatin1String("uuid");
}

void SecretsFormat::formatDidFindField(const QString &text, qint64 index) {
    if (!hasHeaderAtIndex(index) || !cardBuilder())
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("trashed")) {
        // The card is closed without being stored, and the cardBuilder() check above then skips
        // the rest of the row, so a trashed item leaves no card.
        if (text == QLatin1String("1"))
            closeCard();
    } else if (isServiceFieldName(header)) {
        // Without this branch these columns would reach the last one and become fields of the
        // card.
        return;
    } else if (header == QLatin1String("notes") || header == QLatin1String("text")) {
        formatDidFindCardNotes(sanitizeCardNotes(text));
    } else if (header == QLatin1String("title") || header == QLatin1String("name")) {
        formatDidFindCardTitle(sanitizeCardTitle(text));
    } else if (header == QLatin1String("tags")) {
        // Tags are separated by bars and the star is one of them: "Work|★|Home" gives the labels
        // "Work" and "Home" and a starred card.
        for (const QString &tag : text.split(u'|')) {
            // The favourite mark.
            if (tag == QString(QChar(0x2605)))
                cardBuilder()->setHasStar(true);
            else
                formatDidFindLabel(tag);
        }
    } else if (header == QLatin1String("services")) {
        // Each part between spaces becomes a website field of its own.
        for (const QString &service : text.split(u' '))
            formatDidFindFieldName(ImportText::databaseText("url_field"), service);
    } else if (header == QLatin1String("identifier")) {
        formatDidFindFieldName(ImportText::databaseText("login_field"), sanitizeFieldValue(text));
    } else if (header == QLatin1String("secret")) {
        formatDidFindFieldName(ImportText::databaseText("password_field"), sanitizeFieldValue(text));
    } else {
        formatDidFindFieldName(sanitizeFieldName(header), sanitizeFieldValue(text));
    }
}

QString SecretsFormat::sanitizeFieldName(const QString &name) {
    return KeyNames::nameFromKey(name, {true, KeyNames::Underscores::Keep, QString()});
}
