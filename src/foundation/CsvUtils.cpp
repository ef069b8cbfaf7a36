/*
 * Both calls append to the caller's text: a row is one appendCsvField per column, then appendLine;
 * the field a"b comes out as "a""b", an absent one as "".
 */
#include "foundation/CsvUtils.h"

void CsvUtils::appendCsvField(QString &text, const std::optional<QString> &field, bool withComma) {
    text.append(QLatin1Char('"'));
    if (field) {
        QString escaped = *field;
        escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text.append(escaped);
    }
    text.append(QLatin1Char('"'));
    if (withComma)
        text.append(QLatin1Char(','));
}

void CsvUtils::appendLine(QString &text, const std::optional<QString> &line) {
    if (line)
        text.append(*line);
    text.append(QLatin1Char('\n'));
}
