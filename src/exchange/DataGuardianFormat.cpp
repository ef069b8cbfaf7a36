/*
 * Lays out the columns of Data Guardian's CSV file and turns the columns outside that layout into
 * card fields. The constructor fixes five roles by position and lists the headers to drop;
 * formatDidFindField then pairs a column's text with the header at the same index, so it depends
 * on the header row having been read first.
 */
#include "exchange/DataGuardianFormat.h"

DataGuardianFormat::DataGuardianFormat() {
    setName(QStringLiteral("Data Guardian"));
    setHasHeaders(true);
    setCsvFields({{0, titleRole}, {1, urlRole}, {2, passwordRole}, {3, notesRole}, {4, loginRole}});
    m_ignored = {QStringLiteral("Private"),
                 QStringLiteral("Locked"),
                 QStringLiteral("File Names"),
                 QStringLiteral("File Count"),
                 QStringLiteral("Date Created"),
                 QStringLiteral("Time Created"),
                 QStringLiteral("Date and Time Created"),
                 QStringLiteral("Date Modified"),
                 QStringLiteral("Time Modified"),
                 QStringLiteral("Date and Time Modified"),
                 QStringLiteral("Date Synchronized"),
                 QStringLiteral("Time Synchronized"),
                 QStringLiteral("Date and Time Synchronized")};
    setInstructions(QStringLiteral("- Start Data Guardian and log in\n"
                                   "- Choose Export Records\n"
                                   "- On the Text tab check all the fields and include the header row\n"
                                   "- Save the CSV file\n"
                                   "- Note: only passwords import correctly"));
}

void DataGuardianFormat::formatDidFindField(const QString &text, qint64 index) {
    // Headers are compared exactly as read, before sanitizeLabelName changes them. A column
    // without a header has no name to use and is dropped.
    if (!hasHeaderAtIndex(index) || m_ignored.contains(headers().at(index)))
        return;
    formatDidFindFieldName(sanitizeLabelName(headers().at(index)), sanitizeFieldValue(text));
}
