/*
 * Turns the lines of a text file into labelled cards by handing each line to a state object. The
 * category state waits for a category or item line, the card name state reads the title and picks
 * the state for the item's kind, and the account, memo and identity states read what follows. The
 * current label kept in the format links them: a category line sets it and addCard puts it on the
 * card, so a card must be added before the next category line is processed.
 */
#include "exchange/StickyPasswordFormat.h"

#include "foundation/XCardBuilder.h"

#include <memory>

namespace {

const QString identitiesCategory = QStringLiteral("My Identities");
const QString accountPrefix = QStringLiteral("Account name: ");
const QString bookmarkPrefix = QStringLiteral("Bookmark name: ");
const QString memoPrefix = QStringLiteral("Secure memo name: ");
const QString identityPrefix = QStringLiteral("Identity name: ");
const QString separator = QStringLiteral(": ");

// One state of the reader: handles one line and returns the state for the next one, or null to
// stay in this state.
class StickyPasswordFormatState {
public:
    virtual ~StickyPasswordFormatState() = default;
    virtual std::unique_ptr<StickyPasswordFormatState> formatDidReadEmptyLine(StickyPasswordFormat &format) = 0;
    virtual std::unique_ptr<StickyPasswordFormatState> didReadLine(StickyPasswordFormat &format,
                                                                   const QString &line) = 0;
    // The account still open when the file ends without the empty line that would add it.
    virtual bool holdsFieldCard() const { return false; }
};

using StatePtr = std::unique_ptr<StickyPasswordFormatState>;

// Starts the next state on the line that ended the current one, as that line already belongs to
// it. If the new state moves on at once, its successor is returned: for "Account name: Shop" the
// card name state yields the account state, and that is what convertData gets.
template <typename State, typename... Args>
StatePtr handOver(StickyPasswordFormat &format, const QString &line, Args &&...args) {
    StatePtr next = std::make_unique<State>(std::forward<Args>(args)...);
    StatePtr after = next->didReadLine(format, line);
    return after ? std::move(after) : std::move(next);
}

class StickyPasswordCategoryNameState : public StickyPasswordFormatState {
public:
    StatePtr formatDidReadEmptyLine(StickyPasswordFormat &) override { return nullptr; }
    StatePtr didReadLine(StickyPasswordFormat &format, const QString &line) override;
};

// Lasts for one line: didReadLine always returns another state, so handOver passes straight
// through this one.
class StickyPasswordCardNameState : public StickyPasswordFormatState {
public:
    StatePtr formatDidReadEmptyLine(StickyPasswordFormat &) override {
        return std::make_unique<StickyPasswordCategoryNameState>();
    }
    StatePtr didReadLine(StickyPasswordFormat &format, const QString &line) override;
};

class StickyPasswordAccountFieldState : public StickyPasswordFormatState {
public:
    explicit StickyPasswordAccountFieldState(std::unique_ptr<XCardBuilder> cardBuilder)
        : m_cardBuilder(std::move(cardBuilder)) {}
    StatePtr formatDidReadEmptyLine(StickyPasswordFormat &format) override {
        format.addCard(*m_cardBuilder->build());
        return std::make_unique<StickyPasswordCategoryNameState>();
    }
    StatePtr didReadLine(StickyPasswordFormat &format, const QString &line) override {
        // The first separator splits the line, so a value may contain others: "Hint: a: b" gives
        // the name "Hint" and the value "a: b".
        const qsizetype colon = line.indexOf(separator);
        // A line that is no field line ends the account unfinished: it is dropped.
        if (colon < 0)
            return std::make_unique<StickyPasswordCategoryNameState>();
        const QString name = line.left(colon);
        m_cardBuilder->addFieldWithName(name, line.mid(colon + separator.size()), format.guessFieldType(name));
        return nullptr;
    }
    bool holdsFieldCard() const override { return true; }

private:
    std::unique_ptr<XCardBuilder> m_cardBuilder;
};

// Memo text may contain empty lines and colons, so neither ends it; a category line or the next
// memo's name line does.
class StickyPasswordSecureMemoState : public StickyPasswordFormatState {
public:
    explicit StickyPasswordSecureMemoState(std::unique_ptr<XCardBuilder> cardBuilder)
        : m_cardBuilder(std::move(cardBuilder)) {}
    StatePtr formatDidReadEmptyLine(StickyPasswordFormat &) override {
        // An empty line adds one break and the next text line adds another before itself: "a", an
        // empty line and "b" keep the blank line between them. Empty lines before the first text
        // are skipped, as m_notes is still null.
        if (!m_notes.isNull())
            m_notes += QLatin1Char('\n');
        return nullptr;
    }
    StatePtr didReadLine(StickyPasswordFormat &format, const QString &line) override {
        const bool isCategory = format.isCategoryLine(line);
        if (isCategory || line.startsWith(memoPrefix)) {
            // The memo is stored before the line is handed over, because a category line changes
            // the current label and the memo belongs under the old one.
            m_cardBuilder->setNotes(m_notes);
            format.addCard(*m_cardBuilder->build());
            if (isCategory)
                return handOver<StickyPasswordCategoryNameState>(format, line);
            return handOver<StickyPasswordCardNameState>(format, line);
        }
        m_notes = m_notes.isNull() ? line : m_notes + QLatin1Char('\n') + line;
        return nullptr;
    }

private:
    std::unique_ptr<XCardBuilder> m_cardBuilder;
    QString m_notes;
};

// Identities are not imported: their lines are skipped up to the next category line.
class StickyPasswordIdentityFieldState : public StickyPasswordFormatState {
public:
    StatePtr formatDidReadEmptyLine(StickyPasswordFormat &) override { return nullptr; }
    StatePtr didReadLine(StickyPasswordFormat &format, const QString &line) override {
        if (format.isCategoryLine(line))
            return handOver<StickyPasswordCategoryNameState>(format, line);
        return nullptr;
    }
};

StatePtr StickyPasswordCategoryNameState::didReadLine(StickyPasswordFormat &format, const QString &line) {
    if (format.isCategoryLine(line)) {
        // Identities are skipped, so their category needs no label, and the line that convertData
        // passes in at the end of the file must not create one.
        if (line != identitiesCategory && !format.isReadingEnd())
            format.addLabel(line);
        return nullptr;
    }
    if (line.startsWith(accountPrefix) || line.startsWith(bookmarkPrefix) || line.startsWith(memoPrefix) ||
        line.startsWith(identityPrefix))
        return handOver<StickyPasswordCardNameState>(format, line);
    return nullptr;
}

StatePtr StickyPasswordCardNameState::didReadLine(StickyPasswordFormat &, const QString &line) {
    // Cuts after the first separator, the one in the prefix, so a title such as "Shop: main" stays
    // whole.
    const QString title = line.mid(line.indexOf(separator) + separator.size());
    const bool isMemo = line.startsWith(memoPrefix);
    // What is left here is an identity line, since the callers hand over lines with one of the
    // four prefixes.
    if (!isMemo && !line.startsWith(accountPrefix) && !line.startsWith(bookmarkPrefix))
        return std::make_unique<StickyPasswordIdentityFieldState>();
    auto builder = std::make_unique<XCardBuilder>();
    builder->setTitle(title).setSymbol(isMemo ? QStringLiteral("note") : QStringLiteral("web_site"));
    builder->resetUseWebsiteIcon();
    if (isMemo)
        return std::make_unique<StickyPasswordSecureMemoState>(std::move(builder));
    return std::make_unique<StickyPasswordAccountFieldState>(std::move(builder));
}

} // namespace

StickyPasswordFormat::StickyPasswordFormat()
    : m_categoryNames{QStringLiteral("My Web Accounts"), QStringLiteral("My Application Accounts"),
                      QStringLiteral("My Bookmarks"), QStringLiteral("My Secure Memos"), identitiesCategory} {
    setName(QStringLiteral("Sticky Password"));
    setExt(QStringLiteral("txt"));
    setInstructions(QStringLiteral("- Start Sticky Password app on your computer\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Menu' > 'Export' > 'Export all' and choose the text format\n"
                                   "- Save the resulting TXT file\n"
                                   "- Note: this format is ambiguous, so the conversion may not be fully accurate"));
}

void StickyPasswordFormat::reset() {
    ImportFormat::reset();
    // 0 means that there is no current label, which addCard tests for.
    m_labelId = 0;
}

bool StickyPasswordFormat::convertData(const QByteArray &data, Error *error) {
    const std::optional<QStringList> lines = utf8Lines(data, error);
    if (!lines)
        return false;
    StatePtr state = std::make_unique<StickyPasswordCategoryNameState>();
    // Null keeps the current state. The old state is destroyed here, after its method has
    // returned, so no method loses the object it is running on.
    auto handle = [&](StatePtr next) {
        if (next)
            state = std::move(next);
    };
    for (const QString &line : *lines)
        handle(line.isEmpty() ? state->formatDidReadEmptyLine(*this) : state->didReadLine(*this, line));
    // The end of the file closes what is open: an account whose field lines run to the very end is
    // kept, a memo is added, and no label is made for the end alone.
    m_readingEnd = true;
    // The account needs the empty line first: the category line below has no separator, so the
    // account state would drop the card.
    if (state->holdsFieldCard())
        handle(state->formatDidReadEmptyLine(*this));
    // Any category name would do; it makes an open memo store its card, and the other states that
    // can be current here add nothing for it.
    handle(state->didReadLine(*this, m_categoryNames.first()));
    m_readingEnd = false;
    return true;
}

qint32 StickyPasswordFormat::addLabel(const QString &name) {
    m_labelId = ImportFormat::addLabel(name);
    return m_labelId;
}

qint32 StickyPasswordFormat::addCard(const XCard &card) {
    // The card arrives const, so the label and its colour go onto a card rebuilt from it; one read
    // before the first category line is passed on without a label.
    XCardBuilder builder(card);
    if (m_labelId != 0)
        builder.addLabelWithId(m_labelId).setColor(colorOfLabel(m_labelId)).resetUseWebsiteIcon();
    return ImportFormat::addCard(*builder.build());
}
