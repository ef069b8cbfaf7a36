#pragma once

#include <QString>
#include <optional>

// Builds CSV text for export: every field quoted, inner quotes doubled.
class CsvUtils {
public:
    // A double quote, the field with its double quotes doubled (nothing for an absent field), a
    // double quote, and a comma when withComma is set.
    static void appendCsvField(QString &text, const std::optional<QString> &field, bool withComma);
    // The line when given, then a newline.
    static void appendLine(QString &text, const std::optional<QString> &line);
};
