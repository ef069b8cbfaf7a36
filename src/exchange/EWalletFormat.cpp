/*
 * Turns a plain text listing into labels and cards, one line at a time. convertData feeds the
 * lines to the current state object, which may return its successor: category lines set a label, a
 * card line opens a builder, and field or notes lines fill it. The builder moves with the card
 * from state to state until the card goes to addCard, which picks a symbol and attaches the label
 * last set by addLabel. An empty line ends a card in the field state but is text in the notes
 * state.
 */
#include "exchange/EWalletFormat.h"

#include "foundation/XCardBuilder.h"

#include <memory>

namespace {

// The trailing space is part of each prefix. The states cut a prefix off by its size, so what
// remains is the name, title or text alone.
const QString categoryPrefix = QStringLiteral("Category: ");
const QString cardPrefix = QStringLiteral("Card ");
const QString textPrefix = QStringLiteral("Text ");
// This text begins with cardPrefix too, so the field state compares it with the whole line: Card
// Number 42 is still a field there, while this exact line switches to the notes.
const QString notesLine = QStringLiteral("Card Notes");

// One state of the reader: handles one line and returns the state for the next one, or null to
// stay in this state.
class EWalletFormatState {
public:
    // States are deleted through StatePtr, a pointer to this base class. The destructor has to be
    // virtual so that the builder and notes held by a derived state are released.
    virtual ~EWalletFormatState() = default;
    virtual std::unique_ptr<EWalletFormatState> formatDidReadEmptyLine(EWalletFormat &format) = 0;
    virtual std::unique_ptr<EWalletFormatState> didReadLine(EWalletFormat &format, const QString &line) = 0;
    // The card still open when the file ends without the empty line that would add it.
    virtual bool holdsFieldCard() const { return false; }
};

using StatePtr = std::unique_ptr<EWalletFormatState>;

// Hands the line to a new state and returns what it returns (the new state itself when it stays).
template <typename State, typename... Args>
StatePtr handOver(EWalletFormat &format, const QString &line, Args &&...args) {
    // If the new state moves on at once, it is destroyed when this function returns. Whatever its
    // successor needs must have been moved into the successor by then, as the card builder is.
    StatePtr next = std::make_unique<State>(std::forward<Args>(args)...);
    StatePtr after = next->didReadLine(format, line);
    return after ? std::move(after) : std::move(next);
}

// The state between cards, and the one a conversion starts in. Empty lines leave it in place, a
// category line changes the current label, and other lines are tried as a card line.
class EWalletCategoryNameState : public EWalletFormatState {
public:
    StatePtr formatDidReadEmptyLine(EWalletFormat &) override { return nullptr; }
    StatePtr didReadLine(EWalletFormat &format, const QString &line) override;
};

// Tests one line for a card title and then moves on: to the field state with a fresh builder if
// the line starts with cardPrefix, otherwise back to the category state, which drops the line.
// Since didReadLine never returns null, handOver does not leave this state as the current one.
class EWalletCardNameState : public EWalletFormatState {
public:
    StatePtr formatDidReadEmptyLine(EWalletFormat &) override { return std::make_unique<EWalletCategoryNameState>(); }
    StatePtr didReadLine(EWalletFormat &format, const QString &line) override;
};

// Collects the notes of a card whose title and fields are already in the builder. The card is
// added only when a category or card line arrives, so the last card of a file relies on the marker
// line that convertData sends at the end.
class EWalletCardNotesState : public EWalletFormatState {
public:
    explicit EWalletCardNotesState(std::unique_ptr<XCardBuilder> cardBuilder) : m_cardBuilder(std::move(cardBuilder)) {}
    StatePtr formatDidReadEmptyLine(EWalletFormat &) override {
        // Empty lines before the first text are skipped, as m_notes is still null. Later ones are
        // kept: after the line a, an empty line adds one line break, and a following line b adds a
        // second one before itself, which restores the empty line between them.
        if (!m_notes.isNull())
            m_notes += QLatin1Char('\n');
        return nullptr;
    }
    StatePtr didReadLine(EWalletFormat &format, const QString &line) override {
        if (line.startsWith(categoryPrefix) || line.startsWith(cardPrefix)) {
            // The card has to be added before the line is handed on, because a category line
            // changes the label that addCard attaches. The line must not be dropped either, as it
            // also begins the next category or card.
            m_cardBuilder->setNotes(m_notes);
            format.addCard(*m_cardBuilder->build());
            if (line.startsWith(categoryPrefix))
                return handOver<EWalletCategoryNameState>(format, line);
            return handOver<EWalletCardNameState>(format, line);
        }
        // A null string means that no notes line has been read yet, so the first one is stored
        // without a line break in front.
        m_notes = m_notes.isNull() ? line : m_notes + QLatin1Char('\n') + line;
        return nullptr;
    }

private:
    std::unique_ptr<XCardBuilder> m_cardBuilder;
    QString m_notes;
};

// Collects fields until an empty line, which adds the card, or a notes line, which passes the
// builder on to the notes state. After that move m_cardBuilder is null, so this state must not
// handle another line; returning a successor makes sure of it.
class EWalletCardFieldState : public EWalletFormatState {
public:
    explicit EWalletCardFieldState(std::unique_ptr<XCardBuilder> cardBuilder) : m_cardBuilder(std::move(cardBuilder)) {}
    StatePtr formatDidReadEmptyLine(EWalletFormat &format) override {
        format.addCard(*m_cardBuilder->build());
        return std::make_unique<EWalletCategoryNameState>();
    }
    StatePtr didReadLine(EWalletFormat &format, const QString &line) override {
        // Both forms of notes are tested before the line is read as a field. Otherwise Card Notes,
        // which matches no known name, would be split at its space into a field Card with the
        // value Notes.
        if (line == notesLine)
            return std::make_unique<EWalletCardNotesState>(std::move(m_cardBuilder));
        // The rest of this line is already notes text, so it goes through the notes state's own
        // didReadLine instead of waiting for the next line. Text call first starts the notes with
        // call first.
        if (line.startsWith(textPrefix))
            return handOver<EWalletCardNotesState>(format, line.mid(textPrefix.size()), std::move(m_cardBuilder));
        // The value is cut off by the length of the raw name, before sanitizeFieldName may change
        // it. User Name ann gives the name User Name and the value ann once the space is trimmed.
        // If no name is found, the name is empty and the whole line is the value. The field type
        // is guessed from the name, not from the value.
        const QString name = format.fieldNameFromLine(line);
        const QString value = format.sanitizeFieldValue(line.mid(name.size()));
        const QString fieldName = format.sanitizeFieldName(name);
        m_cardBuilder->addFieldWithName(fieldName, value, format.guessFieldType(fieldName));
        return nullptr;
    }
    bool holdsFieldCard() const override { return true; }

private:
    std::unique_ptr<XCardBuilder> m_cardBuilder;
};

StatePtr EWalletCategoryNameState::didReadLine(EWalletFormat &format, const QString &line) {
    if (line.startsWith(categoryPrefix)) {
        // An empty name is ignored and the earlier label stays current. This also lets convertData
        // finish with a bare category prefix without creating a label.
        const QString name = format.sanitizeLabelName(line.mid(categoryPrefix.size()));
        if (!name.isEmpty())
            format.addLabel(name);
        return nullptr;
    }
    return handOver<EWalletCardNameState>(format, line);
}

StatePtr EWalletCardNameState::didReadLine(EWalletFormat &format, const QString &line) {
    if (!line.startsWith(cardPrefix))
        return std::make_unique<EWalletCategoryNameState>();
    auto builder = std::make_unique<XCardBuilder>();
    builder->setTitle(format.sanitizeCardTitle(line.mid(cardPrefix.size())));
    return std::make_unique<EWalletCardFieldState>(std::move(builder));
}

// Strips from both ends the characters contained in the second argument, in whatever order they
// occur; those inside the text stay. With colon and space as the set, ": 12:30 " becomes 12:30. If
// the text holds nothing else, begin reaches end, the second loop does not run and the result is
// empty.
QString trimmed(const QString &text, const QString &characters) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text.at(begin)))
        ++begin;
    while (end > begin && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

EWalletFormat::EWalletFormat() {
    setName(QStringLiteral("eWallet"));
    setExt(QStringLiteral("txt"));
    setInstructions(QStringLiteral("- Start eWallet app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'File' > 'Save As' > 'Text File' in the menu\n"
                                   "- Save the resulting TXT file\n"
                                   "- Note: this format is ambiguous, so the conversion may not be fully accurate"));
    // The order matters, because fieldNameFromLine takes the first name that the line starts with.
    // A name that begins with another one has to stand before it: Telephone Number before
    // Telephone, PIN2 before PIN, Detail10 before Detail1. The other way round, PIN2 77 would give
    // the field PIN with the value 2 77. A new name must be inserted by the same rule.
    for (const char *name : {"Year",
                             "When to Take",
                             "Web Site",
                             "Warranty",
                             "Ward",
                             "Waist",
                             "Voting Location",
                             "Voter Number",
                             "Voice Mail Access Number",
                             "Version",
                             "Vehicle Number",
                             "User Name",
                             "URL",
                             "Type",
                             "Title",
                             "Telephone Number",
                             "Telephone 3",
                             "Telephone 2",
                             "Telephone",
                             "System",
                             "SWIFT Code",
                             "Surname",
                             "Support URL",
                             "Support Phone",
                             "Support email",
                             "Support",
                             "Suit",
                             "Store",
                             "State/Province",
                             "State Senate",
                             "State Rep:",
                             "Start Date",
                             "Sort Code",
                             "Social Security Number",
                             "Social Security",
                             "Skirt",
                             "Sizes For",
                             "Site Password",
                             "Site Name",
                             "SIM",
                             "Shoe",
                             "Shirt",
                             "Sex",
                             "Serial Number",
                             "Security Code",
                             "Save",
                             "Rx Number",
                             "Right SPH",
                             "Right Prism",
                             "Right Power",
                             "Right Base",
                             "Right Add",
                             "Rewind",
                             "Representative",
                             "Registered Name",
                             "Record",
                             "Purchased From",
                             "Purchase Location",
                             "Purchase Date",
                             "Pupil Distance (mm)",
                             "Provider",
                             "Product",
                             "Prev",
                             "Precinct",
                             "Policy Number",
                             "Police",
                             "Poison",
                             "Points/Miles to Date",
                             "Play",
                             "Plan Sponsor",
                             "Plan",
                             "PIN2",
                             "PIN",
                             "Phone Number",
                             "Phone No.",
                             "Pharmacy Phone Number",
                             "Pharmacy",
                             "Password",
                             "Passport Number",
                             "Part Number",
                             "Pants",
                             "Outgoing SMTP Server",
                             "Other Information",
                             "Other Info",
                             "Other",
                             "Organization",
                             "Number3",
                             "Number2",
                             "Number1",
                             "Number of Refills",
                             "Number",
                             "Notes and Instructions",
                             "Next",
                             "News Server",
                             "Netmask",
                             "Neck",
                             "Nationality",
                             "Name/Label",
                             "Name Server",
                             "Name on Card",
                             "Name",
                             "Model Number",
                             "Model",
                             "Manufacturer",
                             "Make",
                             "Mail Server",
                             "Lock",
                             "Location",
                             "License Number",
                             "Library Name",
                             "Library Card Number",
                             "Lens Type",
                             "Left SPH",
                             "Left Prism",
                             "Left Power",
                             "Left Base",
                             "Left Add",
                             "Key",
                             "Issued",
                             "Issue Date",
                             "ISP/System",
                             "IP Address",
                             "Insurance Type",
                             "Insurance Telephone",
                             "Insurance Company",
                             "Inspection Expires on",
                             "Inseam",
                             "Info6",
                             "Info5",
                             "Info4",
                             "Info3",
                             "Info2",
                             "Info1",
                             "Incoming Pop Server",
                             "IMEI/ESN",
                             "If card is lost or stolen call",
                             "ID Number",
                             "Host Name",
                             "Help Phone Number",
                             "Help",
                             "Group",
                             "Glove",
                             "Given Names",
                             "Generic For",
                             "Frame Type",
                             "Fire",
                             "FFwd",
                             "Expires On",
                             "Expires",
                             "Expiration Date",
                             "Expiration",
                             "Emergency Numbers",
                             "Email",
                             "Drug Name",
                             "Doctor's Phone #",
                             "Doctor's Name",
                             "Doctor",
                             "Diameter",
                             "Detail9",
                             "Detail8",
                             "Detail7",
                             "Detail6",
                             "Detail5",
                             "Detail4",
                             "Detail3",
                             "Detail2",
                             "Detail10",
                             "Detail1",
                             "Delete",
                             "Default Gateway",
                             "Date Stopped",
                             "Date Started",
                             "Date Issued",
                             "Date",
                             "Cylinders",
                             "CYL",
                             "Credit Card Type",
                             "Country or Organization",
                             "Cost",
                             "Congress",
                             "Company",
                             "Combination",
                             "Code of issuing state",
                             "Class",
                             "City/Location",
                             "Carrier",
                             "Card Title",
                             "Card Provider",
                             "Card Number",
                             "Brand",
                             "Birth place",
                             "Birth Date",
                             "Base Curve",
                             "Bank Name",
                             "AXIS",
                             "Authority",
                             "Amount",
                             "Ambulance",
                             "Agent",
                             "Admin Password",
                             "Account Type",
                             "Account Number",
                             "Access Phone Number",
                             "Access Number",
                             "ABA/Routing #",
                             "3-digit CVC#"})
        m_fieldNames.append(QString::fromUtf8(name));
    // addCard looks up whole field names here, case included. A field whose name is not a key
    // leaves the choice to the fields after it.
    m_symbolDict = {{QStringLiteral("Card Number"), QStringLiteral("credit_card")},
                    {QStringLiteral("Bank Name"), QStringLiteral("bank")},
                    {QStringLiteral("Passport No."), QStringLiteral("user")},
                    {QStringLiteral("ID Number"), QStringLiteral("user")},
                    {QStringLiteral("Driver's License Number"), QStringLiteral("user")},
                    {QStringLiteral("Policy Number"), QStringLiteral("insurance")},
                    {QStringLiteral("Social Security Number"), QStringLiteral("user")},
                    {QStringLiteral("Vehical Number"), QStringLiteral("car")},
                    {QStringLiteral("Serial Number"), QStringLiteral("cd")},
                    {QStringLiteral("URL"), QStringLiteral("web_site")}};
}

void EWalletFormat::reset() {
    ImportFormat::reset();
    m_labelId = 0;
}

bool EWalletFormat::convertData(const QByteArray &data, Error *error) {
    const std::optional<QStringList> lines = utf8Lines(data, error);
    if (!lines)
        return false;
    StatePtr state = std::make_unique<EWalletCategoryNameState>();
    // Null keeps the current state. The old state is replaced only here, after its method has
    // returned; replacing it from inside that method would destroy the object while it is still
    // running.
    auto handle = [&](StatePtr next) {
        if (next)
            state = std::move(next);
    };
    for (const QString &line : *lines)
        handle(line.isEmpty() ? state->formatDidReadEmptyLine(*this) : state->didReadLine(*this, line));
    // A card whose field lines run to the very end has no empty line after it; it is kept all the
    // same instead of taking the end marker as one more field.
    if (state->holdsFieldCard())
        handle(state->formatDidReadEmptyLine(*this));
    // Closes a card that is still collecting notes, since a category line is what adds it. In the
    // category state, which is also where the step above ends, the marker carries an empty name
    // and changes nothing.
    handle(state->didReadLine(*this, categoryPrefix));
    return true;
}

QString EWalletFormat::sanitizeLabelName(const QString &name) {
    return trimmed(name, QStringLiteral(" "));
}

QString EWalletFormat::sanitizeCardTitle(const QString &title) {
    return trimmed(title, QStringLiteral(" "));
}

// The colon is stripped along with the space because fieldNameFromLine stops before the separator:
// PIN: 1234 leaves ": 1234" after the name, and the value becomes 1234.
QString EWalletFormat::sanitizeFieldValue(const QString &value) {
    return trimmed(value, QStringLiteral(": "));
}

// Remembers the id returned by the base class, so the cards that follow get this label until
// another named category comes.
qint32 EWalletFormat::addLabel(const QString &name) {
    m_labelId = ImportFormat::addLabel(name);
    return m_labelId;
}

// Completes a card on its way to the base class. The card passed in is const, so the changes go
// into a builder started from it, and the newly built card is what gets added.
qint32 EWalletFormat::addCard(const XCard &card) {
    XCardBuilder builder(card);
    // The order of the fields decides: with URL before Card Number the card gets web_site, the
    // other way round credit_card. Without the break, a later match would replace the first.
    for (const XFieldPtr &field : card.fields()) {
        const auto symbol = m_symbolDict.constFind(field->name());
        if (symbol != m_symbolDict.constEnd()) {
            builder.setSymbol(*symbol).resetUseWebsiteIcon();
            break;
        }
    }
    // Id 0 means that no category has been read since the last reset; such a card is added without
    // a label or label colour.
    if (m_labelId != 0)
        builder.addLabelWithId(m_labelId).setColor(colorOfLabel(m_labelId)).resetUseWebsiteIcon();
    return ImportFormat::addCard(*builder.build());
}

QString EWalletFormat::fieldNameFromLine(const QString &line) const {
    // Known names are tried first because many contain spaces and may be followed by just a space,
    // so the line alone does not show where the name ends.
    for (const QString &name : m_fieldNames) {
        if (line.startsWith(name))
            return name;
    }
    // For an unknown name the colon is looked for before the space, so Gate code: 12 gives Gate
    // code and not Gate. Nickname Joe has no colon and is cut at the space. A line with neither
    // gives an empty name.
    qsizetype end = line.indexOf(QLatin1Char(':'));
    if (end < 0)
        end = line.indexOf(QLatin1Char(' '));
    return end < 0 ? QString() : line.left(end);
}
