/*
 * Scans the text once from front to back with a single position and reports what it finds straight
 * to the delegate. Each line is announced, its fields follow with their column index, and then it
 * is ended, even when a quote stays open or the read fails. A failure is reported after its line
 * has ended, and the end of the document is then not reported.
 */
#include "exchange/CsvReader.h"

#include "exchange/CsvReaderDelegate.h"

CsvReader::CsvReader(QString text, QChar delimiter) : m_text(std::move(text)), m_delimiter(delimiter) {}

bool CsvReader::isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool CsvReader::isBlank(QChar c) const {
    // The delimiter is ruled out first because it may itself be a space character: with
    // tab-separated text, skipping tabs as blanks would merge columns.
    return c != m_delimiter && !isLineBreak(c) && c.isSpace();
}

bool CsvReader::parse(CsvReaderDelegate &delegate) {
    const qsizetype length = m_text.size();
    qsizetype pos = 0;
    if (length > 0 && m_text.at(0) == QChar(0xFEFF))
        pos = 1;
    qint64 lineNumber = 0;

    delegate.csvReaderDidBeginDocument();
    while (pos < length) {
        ++lineNumber;
        delegate.csvReaderDidBeginLine(lineNumber);
        qint64 index = 0;
        bool lineDone = false;
        while (!lineDone) {
            // Look past leading blanks for an opening quote.
            qsizetype start = pos;
            while (pos < length && isBlank(m_text.at(pos)))
                ++pos;
            if (pos < length && m_text.at(pos) == QLatin1Char('"')) {
                const qsizetype quoteStart = pos;
                ++pos;
                QString field;
                bool closed = false;
                // Copied in runs between quotes, not character by character: large exports quote
                // almost every value.
                qsizetype runStart = pos;
                // For "a""b" the first inner quote appends the run a, the doubled quote adds one
                // quote mark and restarts the run at b, and the closing quote appends b, giving
                // a"b.
                while (pos < length) {
                    if (m_text.at(pos) != QLatin1Char('"')) {
                        ++pos;
                        continue;
                    }
                    field.append(QStringView(m_text).mid(runStart, pos - runStart));
                    if (pos + 1 < length && m_text.at(pos + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        pos += 2;
                        runStart = pos;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                if (!closed) {
                    // An unterminated quote swallows the rest of the text; the field is dropped.
                    lineDone = true;
                    // Leaves only the field loop, so the line is still ended below and the fields
                    // before the open quote still count.
                    break;
                }
                // Marked before the trailing blanks are skipped, so the text kept with its quotes
                // leaves them out as well.
                const qsizetype quoteEnd = pos;
                while (pos < length && isBlank(m_text.at(pos)))
                    ++pos;
                if (pos < length && m_text.at(pos) != m_delimiter && !isLineBreak(m_text.at(pos))) {
                    const QChar got = m_text.at(pos);
                    // The line is ended first so that the delegate can finish what it began. The
                    // field just closed is not reported.
                    delegate.csvReaderDidEndLine(lineNumber);
                    const QString message =
                        QStringLiteral("Unexpected delimiter. Expected '%1' (0x%2), but got '%3' (0x%4)")
                            .arg(m_delimiter)
                            .arg(QString::number(m_delimiter.unicode(), 16).toUpper())
                            .arg(got)
                            .arg(QString::number(got.unicode(), 16).toUpper());
                    delegate.csvReaderDidFailWithError(Error(errorDomain, unexpectedDelimiterError, message));
                    return false;
                }
                delegate.csvReaderDidReadField(m_unquote ? field : m_text.mid(quoteStart, quoteEnd - quoteStart),
                                               index);
            } else {
                // Goes back over the skipped blanks, since they belong to an unquoted value.
                pos = start;
                while (pos < length && m_text.at(pos) != m_delimiter && !isLineBreak(m_text.at(pos)))
                    ++pos;
                delegate.csvReaderDidReadField(m_text.mid(start, pos - start), index);
            }
            // A delimiter promises another field even at the end of the text: "a," gives "a" and
            // then an empty field at index 1.
            if (pos < length && m_text.at(pos) == m_delimiter) {
                ++pos;
                ++index;
            } else {
                lineDone = true;
            }
        }
        delegate.csvReaderDidEndLine(lineNumber);
        while (pos < length && isLineBreak(m_text.at(pos)))
            ++pos;
    }
    delegate.csvReaderDidEndDocument();
    return true;
}
