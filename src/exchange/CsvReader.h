#pragma once

#include <QChar>
#include <QString>

class CsvReaderDelegate;

// Reads delimiter-separated text and reports lines and fields to a delegate.
//
// Fields end at the delimiter, lines at any run of line breaks (CR LF and the other Unicode line
// breaks), so blank lines inside the text give no lines; a blank first line is a line with one empty
// field. A field that begins with a double quote, after optional blanks, runs to its closing quote
// and may hold delimiters, line breaks and doubled quotes; blanks around it are dropped. Any other
// field is taken as it stands, quotes, backslashes and blanks included. After a closing quote only
// blanks may come before the delimiter or the line's end: anything else ends the line and fails the
// read. A quoted field still open at the end of the text is dropped. A leading byte-order mark is
// skipped.
class CsvReader {
public:
    static inline const QString errorDomain = QStringLiteral("csv_error");
    static constexpr int unexpectedDelimiterError = 1;

    CsvReader(QString text, QChar delimiter);

    // With unquoting (the default) quoted fields arrive without their quotes and with doubled quotes
    // made single; without it they arrive as written.
    void setUnquoteFields(bool unquote) { m_unquote = unquote; }

    // Runs over the whole text; false after a failure.
    bool parse(CsvReaderDelegate &delegate);

    static bool isLineBreak(QChar c);

private:
    bool isBlank(QChar c) const;

    QString m_text;
    QChar m_delimiter;
    bool m_unquote = true;
};
