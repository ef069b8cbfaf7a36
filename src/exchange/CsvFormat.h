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

    bool hasHeaders() const { return hasHeaders_; }
    QChar delimiter() const { return delimiter_; }
    QStringConverter::Encoding encoding() const { return encoding_; }
    const QStringList &headers() const { return headers_; }
    bool result() const { return result_; }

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

    // Bytes as Mac OS Roman: every byte has a character, so this never fails.
    static QString decodeMacRoman(const QByteArray &data);

protected:
    void setHasHeaders(bool value) { hasHeaders_ = value; }
    void setDelimiter(QChar delimiter) { delimiter_ = delimiter; }
    void setEncoding(QStringConverter::Encoding encoding) { encoding_ = encoding; }
    void setCsvFields(const QHash<qint64, QString> &fields) { csvFields_ = fields; }
    // The card of the current data line; null when none is open.
    XCardBuilder *cardBuilder() const { return cardBuilder_.get(); }
    void closeCard() { cardBuilder_.reset(); }
    bool isHeadersLine() const { return isHeadersLine_; }
    bool isEmptyLine() const { return isEmptyLine_; }

private:
    bool hasHeaders_ = false;
    bool result_ = true;
    bool isEmptyLine_ = false;
    bool isHeadersLine_ = false;
    QChar delimiter_ = QLatin1Char(',');
    QStringConverter::Encoding encoding_ = QStringConverter::Utf8;
    QHash<qint64, QString> csvFields_;
    std::unique_ptr<XCardBuilder> cardBuilder_;
    QStringList headers_;
    Error error_;
};
