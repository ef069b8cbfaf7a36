/*
 * Prepares the raw bytes so that quotes cannot affect column splitting, then lets the column roles
 * fill title, label, symbol and notes. Columns from 5 on form groups of four, whose name is held
 * in m_fieldName until the value of the same group arrives. Escapes in notes and values are
 * resolved only after the columns are split, so a restored comma cannot act as a separator.
 */
#include "exchange/MoxierWalletFormat.h"

#include "exchange/ImportText.h"
#include "foundation/StringUtils.h"

MoxierWalletFormat::MoxierWalletFormat() {
    setName(QStringLiteral("MoxierWallet for Mac"));
    setEncoding(QStringConverter::Utf16LE);
    // Column 3 has no role, and formatDidFindField ignores it too.
    setCsvFields({{0, titleRole}, {1, labelRole}, {2, symbolRole}, {4, notesRole}});
    // Card symbols by the program's icon number; the empty name is no symbol.
    setSymbols({QString(),
                QStringLiteral("lock"),
                QStringLiteral("lock"),
                QString(),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("computer"),
                QStringLiteral("computer"),
                QStringLiteral("smartphone"),
                QString(),
                QStringLiteral("money"),
                QStringLiteral("money"),
                QStringLiteral("money"),
                QStringLiteral("money"),
                QStringLiteral("money"),
                QStringLiteral("phone"),
                QStringLiteral("phone"),
                QStringLiteral("phone"),
                QStringLiteral("eye"),
                QStringLiteral("eye"),
                QStringLiteral("credit_card"),
                QStringLiteral("credit_card"),
                QStringLiteral("visa"),
                QStringLiteral("mastercard"),
                QStringLiteral("credit_card"),
                QStringLiteral("user"),
                QStringLiteral("email"),
                QStringLiteral("email"),
                QStringLiteral("house"),
                QStringLiteral("airplane"),
                QStringLiteral("insurance"),
                QStringLiteral("user"),
                QString(),
                QString(),
                QStringLiteral("user"),
                QStringLiteral("health_insurance"),
                QStringLiteral("health_insurance"),
                QStringLiteral("community"),
                QStringLiteral("user"),
                QStringLiteral("user"),
                QStringLiteral("car"),
                QStringLiteral("car"),
                QStringLiteral("web_site"),
                QStringLiteral("web_site"),
                QStringLiteral("web_site"),
                QStringLiteral("web_site"),
                QStringLiteral("web_site"),
                QString(),
                QString(),
                QString(),
                QString(),
                QStringLiteral("voicemail"),
                QString(),
                QString(),
                QStringLiteral("cd"),
                QString(),
                QString(),
                QStringLiteral("key"),
                QStringLiteral("key"),
                QStringLiteral("key"),
                QString(),
                QStringLiteral("wifi"),
                QStringLiteral("shopping")});
    setInstructions(QStringLiteral("- Start Moxier Wallet and log in\n"
                                   "- Choose File > Export > Unicode CSV\n"
                                   "- Save the CSV file"));
}

// Decodes and encodes with the same encoding(), so the result is still in the encoding set by the
// constructor. The text 5" pipe becomes 5' pipe; the original quote is not restored later.
QByteArray MoxierWalletFormat::sanitizeData(const QByteArray &data) {
    // The program writes no quoting: every comma separates columns, and a double quote is text.
    QString text = ImportText::decode(data, encoding());
    return ImportText::encode(text.replace(u'"', u'\''), encoding());
}

// Neither replacement produces a backslash, so the second cannot match anything made by the first.
// The text a\_b\.c becomes "a", a line break, then "b,c".
QString MoxierWalletFormat::unescape(const QString &text) {
    return QString(text)
        .replace(QStringLiteral("\\_"), QStringLiteral("\n"))
        .replace(QStringLiteral("\\."), QStringLiteral(","));
}

// The cell is a number that selects from the list given to setSymbols. The empty entries in that
// list hold places, so removing one would shift the symbols after it.
QString MoxierWalletFormat::sanitizeCardSymbol(const QString &symbol) {
    return symbolAtIndex(StringUtils::integerValue(symbol));
}

void MoxierWalletFormat::formatDidFindField(const QString &text, qint64 index) {
    if (index < 5)
        return;
    // Column 5 gives position 0 and column 8 gives 3; column 9 starts the next group at 0 again.
    const qint64 position = (index - 5) % 4;
    // Positions 1 and 2 are skipped. A group that ends before position 3 adds no field.
    if (position == 0)
        m_fieldName = text;
    else if (position == 3)
        formatDidFindFieldName(sanitizeLabelName(m_fieldName), sanitizeFieldValue(text));
}
