/*
 * Reads CSV with a header row through a fixed map of columns 0 to 5, and splits the group path
 * into labels.
 */
#include "exchange/KeePassXFormat.h"

KeePassXFormat::KeePassXFormat() {
    setName(QStringLiteral("KeePassX"));
    setHasHeaders(true);
    setCsvFields({{0, labelRole}, {1, titleRole}, {2, loginRole}, {3, passwordRole}, {4, urlRole}, {5, notesRole}});
    setInstructions(QStringLiteral("- Start KeePassX\n"
                                   "- Enter your password and open the database\n"
                                   "- Choose Database > Export to CSV file\n"
                                   "- Save the CSV file"));
}

void KeePassXFormat::formatDidFindLabel(const QString &labelName) {
    const QStringList groups = labelName.split(u'/');
    // Starting at 1 leaves out the root: "Root/Internet" gives "Internet", while "Root" or an
    // empty path gives no label.
    for (qsizetype i = 1; i < groups.size(); ++i)
        CsvFormat::formatDidFindLabel(groups.at(i));
}
