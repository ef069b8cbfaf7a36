#pragma once

#include "platform/Error.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ImportFormat;
class XDatabase;

// Converts export samples the way the import wizard does and describes the resulting cards in one
// line each, so a test can check them card by card against a table:
//   "<title> | type:note | symbol:bank | color:blue | star | archived | labels:A,B | notes:<text>
//    | <field name>(<type>[,<autofill>])=<value> | ..."
// Only what differs from a fresh card is listed; line breaks in values show as <LF> and <CR>.
struct ImportSample {
    bool ok = false;
    Error error;
    std::shared_ptr<XDatabase> document;
    QStringList log;
    QStringList cards;

    // The registered format of that display name; fails the test when there is none.
    static ImportFormat *format(const QString &displayName);
    // The files under tests/data/import/, converted in one run.
    static ImportSample convert(ImportFormat &format, const QStringList &files);
    static ImportSample convert(const QString &displayName, const QStringList &files);
    // The bytes written to a temporary file named fileName (its name feeds some formats).
    static ImportSample convertBytes(ImportFormat &format, const QByteArray &data,
                                     const QString &fileName = QStringLiteral("export.csv"));

    // The card lines, for readable comparisons.
    std::vector<std::string> cardLines() const;
};

// One sample per row: a fresh format object (so label colours start at "blue"), the files of one
// run and the cards expected, in file order.
struct ImportCase {
    std::function<std::unique_ptr<ImportFormat>()> make;
    QStringList files;
    std::vector<std::string> cards;
};

template <class Format> std::unique_ptr<ImportFormat> makeFormat() {
    return std::make_unique<Format>();
}

// Converts every row and checks its cards one by one.
void expectImportCases(const std::vector<ImportCase> &cases);
