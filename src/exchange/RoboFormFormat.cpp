/*
 * Gives a column its role by its header, or by its position when the header does not settle it,
 * and splits the folder path into labels.
 */
#include "exchange/RoboFormFormat.h"

RoboFormFormat::RoboFormFormat() {
    setName(QStringLiteral("RoboForm"));
    setHasHeaders(true);
    setCsvFields({{0, titleRole}, {1, urlRole}, {3, loginRole}, {4, passwordRole}, {5, notesRole}});
    m_rfHeaders = {{QStringLiteral("Name"), titleRole},
                   {QStringLiteral("Url"), urlRole},
                   {QStringLiteral("Login"), loginRole},
                   {QStringLiteral("Pwd"), passwordRole},
                   {QStringLiteral("Note"), notesRole}};
    setInstructions(QStringLiteral("- Start RoboForm on your computer\n"
                                   "- Choose File > Export\n"
                                   "- Pick the CSV file format, export and save the file"));
}

QString RoboFormFormat::fieldTypeAtIndex(qint64 index) const {
    if (hasHeaderAtIndex(index)) {
        // A header that is not in the table goes on to the lookup by position, just as a missing
        // header does.
        const auto role = m_rfHeaders.constFind(headers().at(index));
        if (role != m_rfHeaders.constEnd())
            return *role;
    }
    return CsvFormat::fieldTypeAtIndex(index);
}

void RoboFormFormat::formatDidFindField(const QString &text, qint64 index) {
    if (!hasHeaderAtIndex(index) || headers().at(index) != QLatin1String("Folder"))
        return;
    // Each level of the path is a label of its own: "Work/Bank" gives "Work" and "Bank".
    for (const QString &folder : text.split(u'/'))
        formatDidFindLabel(folder);
}
