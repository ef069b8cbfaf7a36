/*
 * Handles the CSV reader's line events itself, because one file holds several tables with
 * different headers. A line's values are gathered first, and at its end the line is taken as a
 * section name, a header or a record. The section and its header are kept from line to line, and
 * each record is passed on through the card events of the base class.
 */
#include "exchange/BFoldersFormat.h"

#include "exchange/ImportText.h"

#include <QRegularExpression>
#include <algorithm>

BFoldersFormat::BFoldersFormat() {
    setName(QStringLiteral("B-Folders"));
    // The keys keep their colon, because the whole section line is looked up; a section not listed
    // here gives an empty symbol.
    m_symbolDict = {{QStringLiteral("Contacts:"), QStringLiteral("user")},
                    {QStringLiteral("Credit cards:"), QStringLiteral("credit_card")},
                    {QStringLiteral("Login passwords:"), QStringLiteral("lock")},
                    {QStringLiteral("Bookmarks:"), QStringLiteral("web_site")}};
    setInstructions(QStringLiteral("- Start B-Folders and log in\n"
                                   "- Choose File > Export > CSV\n"
                                   "- Save the CSV file"));
}

QByteArray BFoldersFormat::sanitizeData(const QByteArray &data) {
    // A value in double quotes after a comma and a space is meant as a quoted value.
    QString text = ImportText::decode(data, encoding());
    // Data without the pattern is returned as it came, which spares it a round of decoding and
    // encoding.
    if (!text.contains(QLatin1String(", \"")))
        return data;
    return ImportText::encode(text.replace(QStringLiteral(", \""), QStringLiteral(",\"")), encoding());
}

QString BFoldersFormat::sanitizeCardTitle(const QString &title) {
    // Splitting on single characters leaves an empty piece between \r and \n, which the test
    // skips: "\r\nHome\r\nOld" gives "Home". A value with no filled line is returned unchanged.
    for (const QString &line : title.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        if (!line.isEmpty())
            return line;
    }
    return title;
}

void BFoldersFormat::csvReaderDidBeginLine(qint64) {
    m_fields.clear();
}

void BFoldersFormat::csvReaderDidReadField(const QString &field, qint64) {
    m_fields.append(field);
}

void BFoldersFormat::csvReaderDidEndLine(qint64) {
    // A line with one empty value changes neither section nor header.
    if (m_fields.size() == 1 && m_fields.first().isEmpty())
        return;
    // Dropping the header makes the next line count as one. After "Bookmarks:", a line
    // "Name,Address" is the header and the lines below it are records.
    if (m_fields.size() == 1 && m_fields.first().endsWith(u':')) {
        m_type = m_fields.first();
        m_sectionHeaders.reset();
    } else if (!m_sectionHeaders) {
        m_sectionHeaders = m_fields;
    } else {
        addRecord();
    }
}

void BFoldersFormat::addRecord() {
    formatDidStartCard();
    // The shorter of the two lists sets the limit: missing values are skipped and values without a
    // header are ignored.
    const qsizetype count = std::min(m_sectionHeaders->size(), m_fields.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = sanitizeFieldName(m_sectionHeaders->at(i));
        const QString &value = m_fields.at(i);
        // The first column is the title whatever its header. If it is headed "Note", the full text
        // also goes to the notes, since the title keeps just one line of it.
        if (i == 0) {
            formatDidFindCardTitle(sanitizeCardTitle(value));
            if (name == QLatin1String("Note"))
                formatDidFindCardNotes(value);
        } else if (name == QLatin1String("Note")) {
            formatDidFindCardNotes(sanitizeCardNotes(value));
        } else if (name == QLatin1String("Folder")) {
            // "Work > Mail" gives two labels, "Work" and "Mail".
            for (const QString &folder : value.split(QStringLiteral(" > ")))
                formatDidFindLabel(sanitizeLabelName(folder));
        } else if (!name.isEmpty()) {
            formatDidFindFieldName(name, sanitizeFieldValue(value));
        }
    }
    formatDidFindCardSymbol(sanitizeCardSymbol(m_type));
    formatDidEndCard();
}
