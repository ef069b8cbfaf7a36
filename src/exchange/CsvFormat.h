#pragma once

#include "exchange/CsvReaderDelegate.h"
#include "exchange/ImportFormat.h"

#include <QHash>
#include <QStringConverter>
#include <optional>

#include "foundation/XCardBuilder.h"

// The base of the formats that read delimiter-separated text: one data line gives one card, and
// each column is routed by its role (csvFields) to the card's title, symbol, notes, a label or a
// standard field; columns without a role go to formatDidFindField().
class CsvFormat : public ImportFormat, public CsvReaderDelegate {
public:
    // Column roles.
    static inline const QString titleRole = QStringLiteral("csv_title");
    static inline const QString symbolRole = QStringLiteral("csv_symbol");
    static inline const QString notesRole = QStringLiteral("csv_notes");
    static inline const QString labelRole = QStringLiteral("csv_label");
    static inline const QString loginRole = QStringLiteral("csv_login");
    static inline const QString passwordRole = QStringLiteral("csv_password");
    static inline const QString otpRole = QStringLiteral("csv_otp");
    static inline const QString urlRole = QStringLiteral("csv_url");

    CsvFormat();
    ~CsvFormat() override;

    bool hasHeaders() const { return m_hasHeaders; }
    QChar delimiter() const { return m_delimiter; }
    QStringConverter::Encoding encoding() const { return m_encoding; }
    const QStringList &headers() const { return m_headers; }
    bool result() const { return m_result; }

    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    // Hooks.
    virtual QString sanitizeCsvInput(const QString &text) { return text; }
    virtual void formatDidStartCard();
    virtual void formatDidFindCardTitle(const QString &title);
    virtual void formatDidFindCardSymbol(const QString &symbol);
    virtual void formatDidFindCardNotes(const QString &notes);
    virtual void formatDidFindLabel(const QString &labelName);
    virtual void formatDidFindFieldName(const QString &name, const QString &value);
    virtual void formatDidFindFieldName(const QString &name, const QString &value, const QString &type,
                                        const QString &autofill);
    // Every column without a role, unsanitised.
    virtual void formatDidFindField(const QString &text, qint64 index);
    virtual void formatDidEndCard();
    virtual void formatDidFindHeader(const QString &text);
    virtual QString fieldTypeAtIndex(qint64 index) const;

    // Reader events.
    void csvReaderDidBeginLine(qint64 lineNumber) override;
    void csvReaderDidReadField(const QString &field, qint64 index) override;
    void csvReaderDidEndLine(qint64 lineNumber) override;
    void csvReaderDidFailWithError(const Error &error) override;

protected:
    void setHasHeaders(bool value) { m_hasHeaders = value; }
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    void setEncoding(QStringConverter::Encoding encoding) { m_encoding = encoding; }
    void setCsvFields(const QHash<qint64, QString> &fields) { m_csvFields = fields; }
    // The card of the current data line; null when none is open.
    XCardBuilder *cardBuilder() const { return m_cardBuilder.get(); }
    void closeCard() { m_cardBuilder.reset(); }
    // For formats that keep several cards open at once.
    std::unique_ptr<XCardBuilder> takeCardBuilder() { return std::move(m_cardBuilder); }
    void setCardBuilder(std::unique_ptr<XCardBuilder> builder) { m_cardBuilder = std::move(builder); }
    // Whether the header line has a column at the index.
    bool hasHeaderAtIndex(qint64 index) const { return index >= 0 && index < m_headers.size(); }
    bool isHeadersLine() const { return m_isHeadersLine; }
    bool isEmptyLine() const { return m_isEmptyLine; }

private:
    bool m_hasHeaders = false;
    bool m_result = true;
    bool m_isEmptyLine = false;
    bool m_isHeadersLine = false;
    QChar m_delimiter = QLatin1Char(',');
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    QHash<qint64, QString> m_csvFields;
    std::unique_ptr<XCardBuilder> m_cardBuilder;
    QStringList m_headers;
    Error m_error;
};
