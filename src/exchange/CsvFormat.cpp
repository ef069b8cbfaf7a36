/*
 * Turns the events of a CsvReader into cards. convertData() decodes the bytes and runs the reader
 * with this object as its delegate. The start of a data line opens a card builder, the column's
 * role picks the hook that gets each field, and the line's end builds the card or drops it. The
 * hooks share the open builder and the header list, and formats change the result by overriding
 * hooks.
 */
#include "exchange/CsvFormat.h"

#include "exchange/CsvReader.h"
#include "exchange/ImportText.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"
#include "platform/Strings.h"

namespace {

struct StandardField {
    const char *nameKey;
    const char *type;
    const char *autofill;
};

// Gives nothing for a role outside these four; the caller has then already tried the title,
// symbol, notes and label roles.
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

} // namespace

CsvFormat::CsvFormat() {
    setExt(QStringLiteral("csv"));
}

CsvFormat::~CsvFormat() = default;

// Column roles, delimiter and encoding are settings and stay.
void CsvFormat::reset() {
    ImportFormat::reset();
    m_cardBuilder.reset();
    m_headers.clear();
}

bool CsvFormat::convertData(const QByteArray &data, Error *error) {
    const QString text = sanitizeCsvInput(ImportText::decode(data, m_encoding));

    // The reader reports failure through a callback that sets these two, so a failure from an
    // earlier run has to be cleared first.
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

// The label is registered even when no card is open; an open card also takes its colour.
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
    // Only a field with neither name nor value is dropped: an empty password column still gives an
    // empty password field, because its name comes from the role.
    if (!m_cardBuilder || (name.isEmpty() && value.isEmpty()))
        return;
    XFieldBuilder field;
    // Room for the attributes at once: a large import makes millions of fields.
    field.element().reserveAttributes(3, type.size() + name.size() + autofill.size());
    field.setType(type).setName(name).setValue(value);
    if (!autofill.isEmpty())
        field.setAutofill(autofill);
    m_cardBuilder->addField(field);
}

void CsvFormat::formatDidFindField(const QString &, qint64) {}

void CsvFormat::formatDidEndCard() {
    if (!m_cardBuilder)
        return;
    const XCardPtr card = m_cardBuilder->build();
    // From here cardBuilder() is null, so an override that still wants to change the card must do
    // so before calling this method.
    m_cardBuilder.reset();
    addCard(*card);
}

void CsvFormat::formatDidFindHeader(const QString &text) {
    m_headers.append(text);
}

// An unmapped column gives a null string, which is the test that sends it to formatDidFindField().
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
    // Stays true only while every field so far is empty: the line ",," is dropped at its end,
    // while ",x," makes a card.
    m_isEmptyLine = m_isEmptyLine && field.isEmpty();
    if (m_isHeadersLine) {
        // Headers are appended in reading order, so a header's place in the list equals its column
        // index. They are stored sanitised, and comparisons by name see that form.
        formatDidFindHeader(sanitizeLabelName(field));
        return;
    }
    // A hook may close the card in the middle of a line; the rest of its columns are then ignored.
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
        // A role that is set but matches none of the known ones still keeps its value, as a field
        // of the default type.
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

// Cards added before the failure are not taken back here; convertData() hands the stored error on
// once the reader returns.
void CsvFormat::csvReaderDidFailWithError(const Error &error) {
    m_error = error;
    m_result = false;
}
