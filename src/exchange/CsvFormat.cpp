#include "exchange/CsvFormat.h"

#include "exchange/CsvReader.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "platform/Strings.h"

#include <QStringDecoder>

namespace {

struct StandardField {
    const char *nameKey;
    const char *type;
    const char *autofill;
};

std::optional<StandardField> standardField(const QString &role) {
    if (role == CsvFormat::loginRole)
        return StandardField{"login_field", "login", "username"};
    if (role == CsvFormat::passwordRole)
        return StandardField{"password_field", "password", "current-password"};
    if (role == CsvFormat::otpRole)
        return StandardField{"one_time_password_field", "one_time_password", "one-time-code"};
    if (role == CsvFormat::urlRole)
        return StandardField{"url_field", "website", "url"};
    return std::nullopt;
}

// Mac OS Roman, bytes 0x80 to 0xFF.
constexpr char16_t macRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

} // namespace

CsvFormat::CsvFormat() {
    setExt(QStringLiteral("csv"));
}

CsvFormat::~CsvFormat() = default;

QString CsvFormat::decodeMacRoman(const QByteArray &data) {
    QString text;
    text.reserve(data.size());
    for (const char byte : data) {
        const auto b = static_cast<unsigned char>(byte);
        text += b < 0x80 ? QChar(b) : QChar(macRomanHigh[b - 0x80]);
    }
    return text;
}

void CsvFormat::reset() {
    ImportFormat::reset();
    m_cardBuilder.reset();
    m_headers.clear();
}

bool CsvFormat::convertData(const QByteArray &data, Error *error) {
    QStringDecoder decoder(m_encoding);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        text = decodeMacRoman(data);
    text = sanitizeCsvInput(text);

    m_result = true;
    m_error = Error();
    CsvReader reader(text, m_delimiter);
    reader.parse(*this);
    if (!m_result)
        setError(error, m_error);
    return m_result;
}

void CsvFormat::formatDidStartCard() {
    m_cardBuilder = std::make_unique<XCardBuilder>();
}

void CsvFormat::formatDidFindCardTitle(const QString &title) {
    if (m_cardBuilder && !title.isEmpty())
        m_cardBuilder->setTitle(title);
}

void CsvFormat::formatDidFindCardSymbol(const QString &symbol) {
    if (m_cardBuilder && !symbol.isEmpty())
        m_cardBuilder->setSymbol(symbol).resetUseWebsiteIcon();
}

void CsvFormat::formatDidFindCardNotes(const QString &notes) {
    if (m_cardBuilder && !notes.isEmpty())
        m_cardBuilder->setNotes(notes);
}

void CsvFormat::formatDidFindLabel(const QString &labelName) {
    if (labelName.isEmpty())
        return;
    const qint32 labelId = addLabel(labelName);
    if (m_cardBuilder)
        m_cardBuilder->addLabelWithId(labelId).setColor(colorOfLabel(labelId)).resetUseWebsiteIcon();
}

void CsvFormat::formatDidFindFieldName(const QString &name, const QString &value) {
    formatDidFindFieldName(name, value, guessFieldType(name), QString());
}

void CsvFormat::formatDidFindFieldName(const QString &name, const QString &value, const QString &type,
                                       const QString &autofill) {
    if (!m_cardBuilder || (name.isEmpty() && value.isEmpty()))
        return;
    XFieldBuilder field;
    field.setType(type).setName(name).setValue(value);
    if (!autofill.isEmpty())
        field.setAutofill(autofill);
    m_cardBuilder->addField(*field.build());
}

void CsvFormat::formatDidFindField(const QString &, qint64) {}

void CsvFormat::formatDidEndCard() {
    if (!m_cardBuilder)
        return;
    const XCardPtr card = m_cardBuilder->build();
    m_cardBuilder.reset();
    addCard(*card);
}

void CsvFormat::formatDidFindHeader(const QString &text) {
    m_headers.append(text);
}

QString CsvFormat::fieldTypeAtIndex(qint64 index) const {
    return m_csvFields.value(index);
}

void CsvFormat::csvReaderDidBeginLine(qint64 lineNumber) {
    m_isEmptyLine = true;
    if (lineNumber == 1 && m_hasHeaders) {
        m_headers.clear();
        m_isHeadersLine = true;
    } else {
        formatDidStartCard();
    }
}

void CsvFormat::csvReaderDidReadField(const QString &field, qint64 index) {
    m_isEmptyLine = m_isEmptyLine && field.isEmpty();
    if (m_isHeadersLine) {
        formatDidFindHeader(sanitizeLabelName(field));
        return;
    }
    if (!m_cardBuilder)
        return;
    const QString role = fieldTypeAtIndex(index);
    if (role.isNull()) {
        formatDidFindField(field, index);
    } else if (role == titleRole) {
        formatDidFindCardTitle(sanitizeCardTitle(field));
    } else if (role == symbolRole) {
        formatDidFindCardSymbol(sanitizeCardSymbol(field));
    } else if (role == notesRole) {
        formatDidFindCardNotes(sanitizeCardNotes(field));
    } else if (role == labelRole) {
        formatDidFindLabel(sanitizeLabelName(field));
    } else if (const auto standard = standardField(role)) {
        formatDidFindFieldName(
            sanitizeFieldName(Strings::localized(QLatin1String(standard->nameKey), Strings::databaseTable)),
            sanitizeFieldValue(field), QLatin1String(standard->type), QLatin1String(standard->autofill));
    } else {
        formatDidFindFieldName(sanitizeFieldName(QString()), sanitizeFieldValue(field), XField::defaultType, QString());
    }
}

void CsvFormat::csvReaderDidEndLine(qint64 lineNumber) {
    if (lineNumber == 1 && m_hasHeaders) {
        m_isHeadersLine = false;
    } else if (m_isEmptyLine) {
        m_cardBuilder.reset();
    } else {
        formatDidEndCard();
    }
}

void CsvFormat::csvReaderDidFailWithError(const Error &error) {
    m_error = error;
    m_result = false;
}
