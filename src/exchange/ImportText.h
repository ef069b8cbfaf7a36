#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringConverter>
#include <QStringView>

// Text services the import formats share: decoding an export file's bytes, reading a leading
// integer the way the source programs' numbers are read, and their date texts.
class ImportText {
public:
    // The bytes as text. A byte-order mark of UTF-8 or UTF-16 chooses that encoding and is dropped,
    // whatever the format expects, since an exporting program that writes one means it; otherwise
    // the format's encoding. Bytes that are not valid in it are read as Mac OS Roman, which every
    // byte is, so decoding never fails.
    static QString decode(const QByteArray &data, QStringConverter::Encoding encoding);
    // The text in the encoding, without a byte-order mark.
    static QByteArray encode(const QString &text, QStringConverter::Encoding encoding);
    static QString decodeMacRoman(const QByteArray &data);

    // The text of a key of the string table "database", the names the user's language gives the
    // standard fields; looked up at each call so a conversion follows the current language.
    static QString databaseText(const char *key);

    // A date and time written as "2021-03-04T05:06:07+01:00" (or with "Z"); invalid otherwise.
    static QDateTime dateTimeFromIsoText(const QString &text);
};
