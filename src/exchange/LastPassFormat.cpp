/*
 * Maps LastPass's CSV to cards by header name instead of fixed column numbers. Column 0 decides
 * whether a row is a secure note, and m_isSecureNote then governs the later columns, so column 0
 * must arrive first in each row. The "extra" column passes through sanitizeCardNotes, which does
 * more than clean text: for a typed note it reports symbol, fields and notes itself.
 */
#include "exchange/LastPassFormat.h"

#include "exchange/ImportText.h"

namespace {

// What LastPass writes into the url column of a secure note.
const QString secureNoteMarker = QStringLiteral("http://sn");
const QString noteTypeKey = QStringLiteral("NoteType");
const QString notesKey = QStringLiteral("Notes");

} // namespace

LastPassFormat::LastPassFormat() {
    setName(QStringLiteral("LastPass"));
    // Without an extension the wizard's file chooser accepts every file, whatever the user named
    // the pasted document.
    setExt(QString());
    setHasHeaders(true);
    setInstructions(QStringLiteral("- Sign in to your LastPass web vault\n"
                                   "- Choose Advanced Options > Export\n"
                                   "- Confirm the export from the e-mail LastPass sends you, then export again\n"
                                   "- Copy all the data shown in the new browser tab\n"
                                   "- Paste it into a new plain-text document and save it in UTF-8"));
    m_symbolDict = {{QStringLiteral("Bank Account"), QStringLiteral("bank")},
                    {QStringLiteral("Wi-Fi Password"), QStringLiteral("wifi")},
                    {QStringLiteral("Credit Card"), QStringLiteral("credit_card")},
                    {QStringLiteral("Driver's License"), QStringLiteral("user")},
                    {QStringLiteral("Email Account"), QStringLiteral("email")},
                    {QStringLiteral("Instant Messenger"), QStringLiteral("blog")},
                    {QStringLiteral("Membership"), QStringLiteral("membership")},
                    {QStringLiteral("Passport"), QStringLiteral("user")},
                    {QStringLiteral("Software License"), QStringLiteral("cd")},
                    {QStringLiteral("Social Security"), QStringLiteral("user")},
                    {QStringLiteral("Server"), QStringLiteral("computer")},
                    {QStringLiteral("Insurance"), QStringLiteral("insurance")}};
    // "&amp;" last, so that an escaped entity ("&amp;lt;") stays the text it stands for.
    m_amps = {{QStringLiteral("&lt;"), QStringLiteral("<")},    {QStringLiteral("&gt;"), QStringLiteral(">")},
              {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
              {QStringLiteral("&#39;"), QStringLiteral("'")},   {QStringLiteral("&shy;"), QString()},
              {QStringLiteral("&amp;"), QStringLiteral("&")}};
}

QString LastPassFormat::sanitizeTextAmps(const QString &text) const {
    if (!text.contains(u'&'))
        return text;
    QString result = text;
    // Each replacement works on the result of the one before: "&amp;lt;" ends as "&lt;", but would
    // end as "<" if "&amp;" came first.
    for (const auto &[entity, replacement] : m_amps)
        result.replace(entity, replacement);
    return result;
}

void LastPassFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index == 0) {
        // The whole text must equal the marker; a url that merely begins with it stays a card. The
        // flag is set anew on each row, so it does not carry over from the previous one.
        m_isSecureNote = text == secureNoteMarker;
        cardBuilder()->setType(m_isSecureNote ? QStringLiteral("note") : QStringLiteral("card"));
    }
    // Guards the at() below when a row has more cells than the header. It follows the type
    // decision, which does not depend on headers.
    if (!hasHeaderAtIndex(index))
        return;
    const QString &header = headers().at(index);
    if (header == QLatin1String("extra")) {
        formatDidFindCardNotes(sanitizeCardNotes(text));
    } else if (header == QLatin1String("name")) {
        formatDidFindCardTitle(sanitizeCardTitle(text));
    } else if (header == QLatin1String("grouping")) {
        // "(none)" stands for an entry without a group and must not become a label.
        if (text != QLatin1String("(none)"))
            formatDidFindLabel(sanitizeLabelName(text));
    } else if (header == QLatin1String("fav")) {
        cardBuilder()->setHasStar(text == QLatin1String("1"));
    } else if (!m_isSecureNote) {
        // Secure notes do not get here, so their marker does not turn into a url field. A header
        // other than these four leaves the name empty, and the value is still passed on.
        QString name;
        if (header == QLatin1String("url"))
            name = ImportText::databaseText("url_field");
        else if (header == QLatin1String("username"))
            name = ImportText::databaseText("login_field");
        else if (header == QLatin1String("password"))
            name = ImportText::databaseText("password_field");
        else if (header == QLatin1String("totp"))
            name = ImportText::databaseText("one_time_password_field");
        formatDidFindFieldName(sanitizeFieldName(name), sanitizeFieldValue(text));
    }
}

QString LastPassFormat::sanitizeCardNotes(const QString &notes) {
    // Only text that begins with exactly "NoteType:" is split into fields; other notes just have
    // their entities replaced.
    if (!notes.startsWith(noteTypeKey + u':'))
        return sanitizeTextAmps(notes);
    // A typed note: one "Key:value" line per field; the free text comes last, after "Notes:", and
    // may run over several lines, all of which are the notes.
    qsizetype start = 0;
    while (start < notes.size()) {
        qsizetype end = start;
        // Either character ends a line. With "\r\n" this yields an extra empty line between the
        // two, which has no colon and is therefore skipped.
        while (end < notes.size() && notes.at(end) != u'\n' && notes.at(end) != u'\r')
            ++end;
        const QString line = notes.mid(start, end - start);
        // The first colon splits the line, so the value may contain more of them: "Host:a:b" gives
        // the key "Host" and the value "a:b".
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0) {
            const QString key = line.left(colon);
            const QString value = line.mid(colon + 1);
            if (key == noteTypeKey) {
                formatDidFindCardSymbol(sanitizeCardSymbol(value));
            } else if (key == notesKey) {
                // The position is counted in notes, not in line, so the following lines come
                // along. In "NoteType:Server\nNotes:a\nb:c" the second line starts at 16 and its
                // colon is at 5, so the notes run from 22: "a\nb:c". The break keeps "b:c" from
                // also becoming a field.
                formatDidFindCardNotes(sanitizeTextAmps(notes.mid(start + colon + 1)));
                break;
            } else {
                formatDidFindFieldName(sanitizeLabelName(key), sanitizeFieldValue(value));
            }
        }
        // Steps over the line end; after the last line start passes the size and the loop ends.
        start = end + 1;
    }
    // Symbol, fields and notes have already been reported by the calls above, so no text is left
    // for the caller.
    return QString();
}
