/*
 * Reads a file whose lines differ in kind, told apart by their first cell: a version line sets the
 * column layout, a "T" line collects field names, and an "F" line is a record. The names from a
 * "T" line serve the "F" lines after it until the next "T" line replaces them, so the order of
 * lines matters. A card is open from the first cell of an "F" line to the end of that line, and
 * the open card is what tells later cells that they belong to a record.
 */
#include "exchange/SplashIDFormat.h"

#include "exchange/ImportText.h"
#include "foundation/StringUtils.h"

SplashIDFormat::SplashIDFormat() {
    setName(QStringLiteral("SplashID for Mac"));
    setExt(QStringLiteral("vid"));
    // Card symbols by the program's type number; the empty name is no symbol.
    setSymbols({QString(),
                QStringLiteral("money"),
                QStringLiteral("bank"),
                QStringLiteral("visa"),
                QStringLiteral("credit_card"),
                QStringLiteral("mastercard"),
                QStringLiteral("credit_card"),
                QStringLiteral("credit_card"),
                QString(),
                QStringLiteral("health_insurance"),
                QStringLiteral("computer"),
                QStringLiteral("email"),
                QStringLiteral("piggy_bank"),
                QStringLiteral("house"),
                QStringLiteral("car"),
                QStringLiteral("phone"),
                QStringLiteral("airplane"),
                QString(),
                QStringLiteral("email"),
                QStringLiteral("smartphone"),
                QStringLiteral("key"),
                QStringLiteral("web_site"),
                QStringLiteral("lock"),
                QString(),
                QStringLiteral("user"),
                QStringLiteral("user"),
                QString(),
                QStringLiteral("money"),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("phone"),
                QString(),
                QStringLiteral("shield"),
                QStringLiteral("membership"),
                QStringLiteral("computer"),
                QStringLiteral("health_insurance"),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("cd"),
                QString(),
                QStringLiteral("shopping"),
                QString(),
                QString(),
                QString(),
                QStringLiteral("gaming"),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("car"),
                QString(),
                QString(),
                QString(),
                QStringLiteral("phone")});
    setInstructions(QStringLiteral("- Start SplashID on your computer and log in\n"
                                   "- Choose Export as \"SplashID vID\" with all records\n"
                                   "- Choose a location and file name, and set an empty password"));
}

void SplashIDFormat::reset() {
    CsvFormat::reset();
    closeCard();
    // No value means that no type line has been seen yet, unlike an empty list, which is a type
    // line whose names are still to come.
    m_fieldNames.reset();
    // A file without a version line is not read with the layout of another run's file.
    m_sidFieldCount = 0;
    // 0 stands for an unknown layout, in which no column is read as the label or the notes.
    m_sidLabelIndex = 0;
}

QString SplashIDFormat::sanitizeCardSymbol(const QString &symbol) {
    return symbolAtIndex(StringUtils::integerValue(symbol));
}

// Nothing can start here, because the kind of line is known only once its first cell has been
// read.
void SplashIDFormat::csvReaderDidBeginLine(qint64) {}

void SplashIDFormat::csvReaderDidReadField(const QString &field, qint64 index) {
    if (index == 0) {
        if (field == QLatin1String("SplashID vID File -v2.0")) {
            // Up to four field names are read from columns 4 to 7 of a type line; their values are
            // in columns 3 to 6 of a record, with the label in column 15 and the notes in column
            // 16.
            m_sidFieldCount = 4;
            m_sidLabelIndex = 15;
        } else if (field == QLatin1String("SplashID vID File -v3.0")) {
            // Here there are up to eight names, in columns 4 to 11, with the label in column 23
            // and the notes in column 24.
            m_sidFieldCount = 8;
            m_sidLabelIndex = 23;
        } else if (field == QLatin1String("F")) {
            formatDidStartCard();
        } else if (field == QLatin1String("T")) {
            m_fieldNames = QStringList();
        }
        return;
    }
    if (!cardBuilder()) {
        if (m_fieldNames && index >= 4 && index - 4 < m_sidFieldCount)
            m_fieldNames->append(field);
        return;
    }
    if (index == 1) {
        formatDidFindCardSymbol(sanitizeCardSymbol(field));
    } else if (index == 2) {
        formatDidFindCardTitle(sanitizeCardTitle(field));
    } else if (m_fieldNames && index - 3 < m_fieldNames->size()) {
        // Names start at column 4 of their line but values at column 3 of theirs, so the value in
        // column 3 takes name 0, which was read from column 4.
        formatDidFindFieldName(sanitizeFieldName(m_fieldNames->at(index - 3)), sanitizeFieldValue(field));
    } else if (m_sidLabelIndex > 0 && index == m_sidLabelIndex) {
        formatDidFindLabel(sanitizeLabelName(field));
    } else if (m_sidLabelIndex > 0 && index == m_sidLabelIndex + 1) {
        formatDidFindCardNotes(sanitizeCardNotes(field));
    }
}

void SplashIDFormat::csvReaderDidEndLine(qint64 lineNumber) {
    // Cards from lines numbered below 3 are not stored. closeCard() runs in either case, so that a
    // record does not stay open and take in the cells of the next line.
    if (lineNumber >= 3 && cardBuilder())
        formatDidEndCard();
    closeCard();
}
