/*
 * Gives a read-only view of one card element: its attributes, fields, notes, attachments and
 * labels, and answers derived from them such as login, website, expiry and search matches. Results
 * are computed on first request and kept, through the XCache memo for attributes, through
 * remember() for lists and derived values, and in atomics for flags, sort key and folded search
 * text. Most derived answers start from fields(), so the order of the fields decides which one
 * wins. All of this relies on the element not changing, which is also why threads that race to
 * compute a value can use whichever result was stored first.
 */
#include "foundation/XCard.h"

#include "foundation/CardSearchText.h"
#include "foundation/MiscUtils.h"
#include "foundation/RegexUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "platform/Clock.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

#include <cstring>
#include <string_view>

namespace {
constexpr qint64 dayMs = 86'400'000;
// 2,592,000,000 ms, more than a 32-bit int holds, so the day arithmetic has to stay in qint64.
constexpr qint64 defaultExpiringWindowMs = 30 * dayMs;

const QString &urlToken() {
    static const QString token = QStringLiteral("url");
    return token;
}

// The one comparison behind the unfolded searches and previews, so that they agree on what counts
// as a match.
bool contains(const QString &text, const QString &word) {
    return StringUtils::easyContainsString(text, word);
}
} // namespace

// Each slot is empty until first asked for. For login, password, one-time password and website the
// inner optional tells "found nothing" apart from "not computed yet".
struct XCard::Memo {
    std::optional<QString> notes;
    std::optional<std::optional<QString>> login;
    std::optional<std::optional<QString>> password;
    std::optional<std::optional<QString>> oneTimePassword;
    std::optional<std::optional<QString>> website;
    std::optional<QStringList> websites;
    std::optional<QStringList> domains;
    std::optional<QList<XFieldPtr>> fields;
    std::optional<QList<XImagePtr>> images;
    std::optional<QList<XFilePtr>> files;
    std::optional<QList<qint32>> labelIds;
    // Holds -1 once a search has found no expiry, so that the fields are not searched again.
    std::optional<qint64> expiryMillis;
    std::optional<bool> hasWeakPasswords;
    std::optional<qint64> size;
};

XCard::XCard(XElementPtr element) : XItem(std::move(element)) {}

// No other thread may still use the card here. Slots that were never filled hold null, which
// delete accepts; the text blocks were made with new[] and need delete[].
XCard::~XCard() {
    delete m_titleSortKey.load();
    delete[] m_foldedSearchText[0].load();
    delete[] m_foldedSearchText[1].load();
}

namespace {
// Single bits that are combined into one int: a starred card with labels has 1 + 16 = 17. The
// result is never negative, which leaves negative values free to mean "not read yet".
enum Flag { StarFlag = 1, TemplateFlag = 2, DeletedFlag = 4, ArchivedFlag = 8, LabelsFlag = 16 };
} // namespace

int XCard::flags() const {
    int value = m_flags.load(std::memory_order_acquire);
    if (value < 0) {
        // Read from the element, not through the memo: the bits are the memo, and the count after an
        // open reads every card's flags (a memo entry each would cost an allocation per card).
        const XElement &e = *element();
        value = (e.boolValueForAttributeName(starAttribute) ? StarFlag : 0) |
                (e.boolValueForAttributeName(templateAttribute) ? TemplateFlag : 0) |
                (e.boolValueForAttributeName(deletedAttribute) ? DeletedFlag : 0) |
                (e.boolValueForAttributeName(archivedAttribute) ? ArchivedFlag : 0) |
                (e.countOfElementsWithName(labelIdElementName) > 0 ? LabelsFlag : 0);
        // A plain store is enough: threads that race here have worked out the same bits.
        m_flags.store(value, std::memory_order_release);
    }
    return value;
}

const QCollatorSortKey &XCard::titleSortKey() const {
    // The key is published once and not replaced, so the reference stays good for as long as the
    // card lives.
    if (const QCollatorSortKey *key = m_titleSortKey.load(std::memory_order_acquire))
        return *key;
    // A collator per thread: one instance is not to be shared between threads.
    thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    // Some collation back ends leave case in their keys whatever the collator says: fold it first.
    // The title is read from the element, as title() does, without memoising it: the search index
    // makes every card's key on several threads at once, and the memo's allocations would make them
    // queue for the allocator.
    QString title = element()->attribute(titleAttribute).value_or(QStringView()).toString();
    auto *made = new QCollatorSortKey(collator.sortKey(std::move(title).toCaseFolded()));
    const QCollatorSortKey *expected = nullptr;
    // On failure the exchange loads the winner's pointer into expected, which is what gets
    // returned.
    if (!m_titleSortKey.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made; // another thread was first; both keys are equal
        return *expected;
    }
    return *made;
}

// Returns the memoised value of one slot, computing it when the slot is empty. The slot is named
// by a pointer to a member of Memo, so one function serves all the types.
template <typename T, typename Compute> T XCard::remember(std::optional<T> Memo::*slot, Compute compute) const {
    {
        QMutexLocker lock(&m_memoMutex);
        if (m_memo && (m_memo.get()->*slot))
            return *(m_memo.get()->*slot);
    }
    // Computed without the lock, because the work may ask for other remembered values, which take
    // the same lock: website() calls websites(), which calls fields().
    T value = compute();
    QMutexLocker lock(&m_memoMutex);
    if (!m_memo)
        m_memo = std::make_unique<Memo>();
    std::optional<T> &stored = m_memo.get()->*slot;
    // The first value stored wins and later ones are dropped, so callers get the same XField
    // objects even after a race.
    if (!stored)
        stored = std::move(value);
    return *stored;
}

// A missing type attribute reads as cardType.
QString XCard::type() const {
    return cache().stringValueForAttributeName(typeAttribute, cardType);
}

QString XCard::title() const {
    return cache().stringValueForAttributeName(titleAttribute);
}

QString XCard::symbol() const {
    static const QString defaultSymbol = QStringLiteral("default");
    return cache().stringValueForAttributeName(symbolAttribute, defaultSymbol);
}

QString XCard::color() const {
    static const QString defaultColor = QStringLiteral("gray");
    return cache().stringValueForAttributeName(colorAttribute, defaultColor);
}

// This and the four getters below share one read of the element: the first to be called fills in
// the bits for all of them.
bool XCard::hasStar() const {
    return flags() & StarFlag;
}

bool XCard::isTemplate() const {
    return flags() & TemplateFlag;
}

bool XCard::isDeleted() const {
    return flags() & DeletedFlag;
}

bool XCard::isArchived() const {
    return flags() & ArchivedFlag;
}

bool XCard::hasLabelIds() const {
    return flags() & LabelsFlag;
}

// Not one of the flag bits, so this read makes an entry in the attribute memo.
bool XCard::atWatch() const {
    return cache().boolValueForAttributeName(watchAttribute);
}

// Three answers: -1 when the attribute is absent or empty, 1 for exactly "true", 0 for any other
// text.
int XCard::isUseWebsiteIcon() const {
    const QString text = cache().stringValueForAttributeName(websiteIconAttribute);
    if (text.isEmpty())
        return -1;
    return text == QLatin1String("true") ? 1 : 0;
}

// Three answers again, but here the word for yes is "on": a value of "true" would give 0.
int XCard::autofill() const {
    const QString text = cache().stringValueForAttributeName(autofillAttribute);
    if (text.isEmpty())
        return -1;
    return text == QLatin1String("on") ? 1 : 0;
}

// The list keeps the order in which the element gives its children; the getters that take the
// first fitting field depend on it.
QList<XFieldPtr> XCard::fields() const {
    return remember(&Memo::fields, [this] {
        QList<XFieldPtr> list;
        for (const XElementPtr &child : element()->elementsWithName(XField::elementName))
            list.append(std::make_shared<const XField>(child));
        return list;
    });
}

QString XCard::notes() const {
    return remember(&Memo::notes, [this] {
        // With several notes elements the last one counts: of three, index 2 is read. Without any,
        // the notes are a null string.
        const int count = element()->countOfElementsWithName(notesElementName);
        return count > 0 ? element()->elementWithName(notesElementName, count - 1)->text() : QString();
    });
}

QList<XImagePtr> XCard::images() const {
    return remember(&Memo::images, [this] {
        QList<XImagePtr> list;
        for (const XElementPtr &child : element()->elementsWithName(XImage::elementName))
            list.append(std::make_shared<const XImage>(child));
        return list;
    });
}

QList<XFilePtr> XCard::files() const {
    return remember(&Memo::files, [this] {
        QList<XFilePtr> list;
        for (const XElementPtr &child : element()->elementsWithName(XFile::elementName))
            list.append(std::make_shared<const XFile>(child));
        return list;
    });
}

// Ids are listed as they stand in the element; repeated ones are not removed.
QList<qint32> XCard::labelIds() const {
    return remember(&Memo::labelIds, [this] {
        QList<qint32> list;
        for (const XElementPtr &child : element()->elementsWithName(labelIdElementName))
            list.append(StringUtils::intValue(child->text()));
        return list;
    });
}

// Reads the same ids as labelIds() but leaves the memo alone and walks the child nodes by plain
// pointer. Up to eight ids fit in the array without a heap allocation.
QVarLengthArray<qint32, 8> XCard::readLabelIds() const {
    QVarLengthArray<qint32, 8> ids;
    const XElement &e = *element();
    const int count = e.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = e.nodeAt(i)->asElement();
        // Nodes that are not elements give null and are passed over. With exactly one child the
        // text can be viewed in place; otherwise text() has to build it.
        if (child && child->hasName(labelIdElementName))
            ids.append(StringUtils::intValue(child->childCount() == 1 ? child->textView() : child->text()));
    }
    return ids;
}

// Nothing is memoised here: the icon is decoded from its text on every call, so callers that need
// it often should keep the result. The last icon element counts, and nullopt means that there is
// none.
std::optional<QByteArray> XCard::customIcon() const {
    const int count = element()->countOfElementsWithName(customIconElementName);
    if (count == 0)
        return std::nullopt;
    return XImage::dataFromBase64(element()->elementWithName(customIconElementName, count - 1)->text());
}

// Counts the child elements only, so asking does not build the XImage objects that images() would.
bool XCard::hasImages() const {
    return element()->countOfElementsWithName(XImage::elementName) > 0;
}

bool XCard::hasFiles() const {
    return element()->countOfElementsWithName(XFile::elementName) > 0;
}

// The first field that has both the role and a value. An empty field with the right role is passed
// over, so a later filled one can still answer.
std::optional<QString> XCard::autofillValue(const QString &token) const {
    for (const XFieldPtr &field : fields()) {
        if (field->autofill() == token && field->hasValue())
            return field->value();
    }
    return std::nullopt;
}

std::optional<QString> XCard::login() const {
    static const QString token = QStringLiteral("username");
    // A card without a login stores an empty inner optional, so the next call does not search
    // again.
    return remember(&Memo::login, [this] { return autofillValue(token); });
}

std::optional<QString> XCard::password() const {
    static const QString token = QStringLiteral("current-password");
    return remember(&Memo::password, [this] { return autofillValue(token); });
}

std::optional<QString> XCard::oneTimePassword() const {
    static const QString token = QStringLiteral("one-time-code");
    return remember(&Memo::oneTimePassword, [this]() -> std::optional<QString> {
        // The role goes before the type: a field marked "one-time-code" wins even over a one-time
        // password field that stands earlier in the card. The second pass runs only when no field
        // with that role has a value.
        if (std::optional<QString> value = autofillValue(token))
            return value;
        for (const XFieldPtr &field : fields()) {
            if (field->isOneTimePassword() && field->hasValue())
                return field->value();
        }
        return std::nullopt;
    });
}

qint64 XCard::expiryMillis() const {
    return remember(&Memo::expiryMillis, [this]() -> qint64 {
        for (const XFieldPtr &field : fields()) {
            // For an expiry field the score is used as its time in milliseconds. A score of zero
            // or less is no date, and the search goes on to the next field.
            if (field->hasValue() && field->isExpiry() && field->score() > 0)
                return field->score();
        }
        return -1;
    });
}

bool XCard::isExpired() const {
    const qint64 expiry = expiryMillis();
    // The test for > 0 keeps the -1 of a card without expiry from counting as long past.
    return expiry > 0 && expiry < Clock::nowMs();
}

bool XCard::isExpiring() const {
    const qint64 expiry = expiryMillis();
    if (expiry <= 0)
        return false;
    const qint64 days = SettingsModel::instance().warnExpiringCards();
    // A setting of 0 selects the default of 30 days; a setting of 7 gives a window of 604,800,000
    // ms.
    const qint64 window = days != 0 ? days * dayMs : defaultExpiringWindowMs;
    const qint64 now = Clock::nowMs();
    // Both ends are excluded: a card that has already expired is not expiring, nor is one that
    // ends exactly at the edge of the window.
    return now < expiry && expiry < now + window;
}

qint64 XCard::expiringInDays() const {
    const qint64 expiry = expiryMillis();
    if (expiry <= 0)
        return 0;
    // The division cuts toward zero: 36 hours ahead gives 1 and 12 hours ahead gives 0. As 0 also
    // stands for a card without expiry, callers need isExpiring() or expiryMillis() to tell the
    // two apart.
    return (expiry - Clock::nowMs()) / dayMs;
}

QStringList XCard::websites() const {
    return remember(&Memo::websites, [this] {
        QStringList list;
        for (const XFieldPtr &field : fields()) {
            // Fields for applications may carry the url role too, but they name no website and are
            // left out.
            if (!field->hasValue() || field->autofill() != urlToken() || field->isApplication())
                continue;
            // The check runs on the normalised form, so an address is judged by what would be
            // returned, and one that still is no URL is dropped.
            const QString normalized = MiscUtils::normalizeUrl(field->value());
            if (RegexUtils::isUrl(normalized))
                list.append(normalized);
        }
        return list;
    });
}

std::optional<QString> XCard::website() const {
    return remember(&Memo::website, [this]() -> std::optional<QString> {
        const QStringList list = websites();
        if (!list.isEmpty())
            return list.first();
        // No field with the url role gave an address, so the role is now ignored: a field of type
        // "website" is tried, or a text field whose raw value is already a URL. The first one that
        // is a URL after normalising is the answer.
        for (const XFieldPtr &field : fields()) {
            if (!field->hasValue())
                continue;
            const QString fieldType = field->type();
            const QString value = field->value();
            const bool candidate = fieldType == QLatin1String("website") ||
                                   (fieldType == QLatin1String("text") && RegexUtils::isUrl(value));
            if (!candidate)
                continue;
            const QString normalized = MiscUtils::normalizeUrl(value);
            if (RegexUtils::isUrl(normalized))
                return normalized;
        }
        return std::nullopt;
    });
}

QStringList XCard::domains() const {
    return remember(&Memo::domains, [this] {
        QStringList list;
        // The set only answers whether a domain was seen; the list keeps the order of the
        // websites, so the first site's domain comes first.
        QSet<QString> seen;
        for (const QString &site : websites()) {
            const QString domain = MiscUtils::domainForWebsite(site);
            // A null domain means the site gave none. Two sites on one domain leave a single
            // entry.
            if (domain.isNull() || seen.contains(domain))
                continue;
            seen.insert(domain);
            list.append(domain);
        }
        return list;
    });
}

bool XCard::hasWeakPasswords() const {
    return remember(&Memo::hasWeakPasswords, [this] {
        for (const XFieldPtr &field : fields()) {
            const qint64 score = field->score();
            // Only the scores 0 and 1 count as weak. Any other value, negative ones included, does
            // not, and neither does an empty password field.
            if (field->hasValue() && field->isPassword() && (score == 0 || score == 1))
                return true;
        }
        return false;
    });
}

// Not memoised, unlike hasWeakPasswords(): the fields are asked again on each call, up to the
// first that says yes.
bool XCard::needsScoring() const {
    for (const XFieldPtr &field : fields()) {
        if (field->needsScoring())
            return true;
    }
    return false;
}

// Counted in UTF-16 units, not bytes. A card titled "Bank" with one value of six units and no
// notes or attachments has size 10.
qint64 XCard::size() const {
    return remember(&Memo::size, [this] {
        qint64 total = title().size() + notes().size();
        for (const XFieldPtr &field : fields())
            total += field->value().size();
        for (const XElementPtr &child : element()->elements()) {
            // Attachments count with the length of their stored text. Field names, labels and the
            // custom icon are not counted.
            if (child->hasName(XImage::elementName) || child->hasName(XFile::elementName))
                total += child->text().size();
        }
        return total;
    });
}

// All words must be found, but each may be found in a different place. No words at all match any
// card.
bool XCard::satisfiesToSearchWords(const QStringList &words, const QStringList &labelNames) const {
    if (words.isEmpty())
        return true;
    // Read once before the loop, so that all words are judged by the same setting.
    const bool searchPasswords = SettingsModel::instance().isSearchPasswords();
    for (const QString &word : words) {
        if (!containsWord(word, labelNames, searchPasswords))
            return false;
    }
    return true;
}

bool XCard::containsWord(const QString &word, const QStringList &labelNames) const {
    return containsWord(word, labelNames, SettingsModel::instance().isSearchPasswords());
}

// A word has to lie within a single label name, the title, one field value or the notes; it is not
// matched across two of them. The setting decides through isSearchable() which fields take part.
bool XCard::containsWord(const QString &word, const QStringList &labelNames, bool searchPasswords) const {
    for (const QString &name : labelNames) {
        if (contains(name, word))
            return true;
    }
    if (contains(title(), word))
        return true;
    for (const XFieldPtr &field : fields()) {
        if (field->isSearchable(searchPasswords) && contains(field->value(), word))
            return true;
    }
    return contains(notes(), word);
}

// Folds the words once, so that a search over many cards does not fold them again for each card.
// The matchers then compare exactly, which works because the card's text is folded in the same
// way.
QList<QStringMatcher> XCard::foldedSearchWords(const QStringList &words) {
    QList<QStringMatcher> folded;
    folded.reserve(words.size());
    for (const QString &word : words)
        folded << QStringMatcher(StringUtils::easyFolded(word));
    return folded;
}

namespace {
// The number of char16_t units that hold the length in front of the text: 4 where qsizetype has 8
// bytes.
constexpr size_t lengthUnits = sizeof(qsizetype) / sizeof(char16_t);

QStringView foldedTextView(const char16_t *block) {
    qsizetype size;
    // Copied out with memcpy because the block is an array of char16_t and is not read as a
    // qsizetype directly.
    std::memcpy(&size, block, sizeof size);
    return QStringView(block + lengthUnits, size);
}
} // namespace

QStringView XCard::foldedSearchText(bool searchPasswords) const {
    // Title, searchable field values and notes, folded and joined by line feeds, made once per card.
    std::atomic<const char16_t *> &slot = m_foldedSearchText[searchPasswords ? 1 : 0];
    // Each of the two slots holds one block with the length first and the text behind it, so a
    // single atomic pointer publishes both together. The view that is returned stays valid as long
    // as the card.
    if (const char16_t *block = slot.load(std::memory_order_acquire))
        return foldedTextView(block);
    const QString joined = CardSearchText::folded(*this, searchPasswords);
    const qsizetype size = joined.size();
    // With a length of 4 units, a text of 10 takes 14. No terminating zero is written, so the text
    // must be read by its length.
    auto *made = new char16_t[lengthUnits + size_t(size)];
    std::memcpy(made, &size, sizeof size);
    std::memcpy(made + lengthUnits, joined.constData(), size_t(size) * sizeof(char16_t));
    const char16_t *expected = nullptr;
    if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
        return foldedTextView(made);
    delete[] made; // another thread was first with the same text
    return foldedTextView(expected);
}

namespace {
QString foldedLabelNames(const QStringList &labelNames) {
    QString folded;
    // The line feed after each name keeps a word from matching across two names: "ab" and "cd"
    // become "ab", line feed, "cd", line feed, and "bc" is not found.
    for (const QString &name : labelNames)
        folded += StringUtils::easyFolded(name) + u'\n';
    return folded;
}
} // namespace

// The words must come from foldedSearchWords(): text and names are folded here, the words are not.
// The label names are folded on each call, unlike the card's text.
bool XCard::satisfiesToFoldedSearchWords(const QList<QStringMatcher> &foldedWords, const QStringList &labelNames,
                                         bool searchPasswords) const {
    if (foldedWords.isEmpty())
        return true;
    const QStringView text = foldedSearchText(searchPasswords);
    const QString foldedNames = foldedLabelNames(labelNames);
    for (const QStringMatcher &word : foldedWords) {
        // A word that folds to nothing (marks only) matches nothing, as in easyContainsString.
        if (word.pattern().isEmpty() || (word.indexIn(text) < 0 && word.indexIn(foldedNames) < 0))
            return false;
    }
    return true;
}

// The same test for words from foldedSearchWordTexts(), which must already be folded.
bool XCard::satisfiesToFoldedSearchWords(const QStringList &foldedWords, const QStringList &labelNames,
                                         bool searchPasswords) const {
    if (foldedWords.isEmpty())
        return true;
    const QStringView text = foldedSearchText(searchPasswords);
    // Most searches look at cards without labels: fold no names then.
    const QString foldedNames = labelNames.isEmpty() ? QString() : foldedLabelNames(labelNames);
    // Exact code-unit search: a first-unit scan then a compare beats Qt's general search (which
    // builds a skip table per call) on texts this short.
    const auto view = [](QStringView s) { return std::u16string_view(s.utf16(), size_t(s.size())); };
    const std::u16string_view textView = view(text);
    const std::u16string_view namesView = view(foldedNames);
    for (const QString &word : foldedWords) {
        const std::u16string_view wordView = view(word);
        // A word that folds to nothing (marks only) matches nothing, as in easyContainsString.
        if (wordView.empty() || (textView.find(wordView) == std::u16string_view::npos &&
                                 namesView.find(wordView) == std::u16string_view::npos))
            return false;
    }
    return true;
}

// Takes label matches worked out beforehand: the set at position i holds the ids of the labels
// whose names contain word i. For the words "ann" and "work" with the sets {} and {7}, a card
// whose text has just "ann" matches if it carries label 7.
bool XCard::satisfiesToFoldedSearchWords(const QStringList &foldedWords, const QList<QSet<qint32>> &labelsHoldingWord,
                                         bool searchPasswords) const {
    if (foldedWords.isEmpty())
        return true;
    const auto view = [](QStringView s) { return std::u16string_view(s.utf16(), size_t(s.size())); };
    const std::u16string_view textView = view(foldedSearchText(searchPasswords));
    // Filled only when a word is missing from the text and could still match by a label, then used
    // again for the words that follow.
    std::optional<QList<qint32>> labels;
    for (qsizetype i = 0; i < foldedWords.size(); ++i) {
        const std::u16string_view wordView = view(foldedWords.at(i));
        if (wordView.empty())
            return false;
        if (textView.find(wordView) != std::u16string_view::npos)
            continue;
        // A list that is too short or an empty set means that no label holds the word.
        // hasLabelIds() is just a flag test and spares cards without labels the building of the id
        // list.
        if (i >= labelsHoldingWord.size() || labelsHoldingWord.at(i).isEmpty() || !hasLabelIds())
            return false;
        if (!labels)
            labels = labelIds();
        const QSet<qint32> &holding = labelsHoldingWord.at(i);
        if (std::none_of(labels->begin(), labels->end(), [&](qint32 labelId) { return holding.contains(labelId); }))
            return false;
    }
    return true;
}

// Fills the slots ahead of time, so that later searches and sorting only load pointers. The
// results are dropped here because the card keeps them. Only the text variant that was asked for
// is made.
void XCard::prepareForSearch(bool searchPasswords) const {
    foldedSearchText(searchPasswords);
    titleSortKey();
}

// The order and number of the words are kept, since the label sets are matched to them by
// position.
QStringList XCard::foldedSearchWordTexts(const QStringList &words) {
    QStringList folded;
    folded.reserve(words.size());
    for (const QString &word : words)
        folded << StringUtils::easyFolded(word);
    return folded;
}

std::optional<QString> XCard::previewForWord(const QString &word) const {
    return previewForWord(word, SettingsModel::instance().isSearchPasswords());
}

// Looks in the searchable fields first, then in the notes. The title is not looked at, so a word
// found only there gives nullopt.
std::optional<QString> XCard::previewForWord(const QString &word, bool searchPasswords) const {
    for (const XFieldPtr &field : fields()) {
        if (field->isSearchable(searchPasswords) && contains(field->value(), word))
            return StringUtils::firstLine(field->value());
    }
    const QString text = notes();
    const StringUtils::Range range = StringUtils::easyRangeOfString(text, word);
    // A field shows the first line of its whole value, but the notes are cut at the match first,
    // so the preview begins with the word that was found.
    if (range.isFound())
        return StringUtils::firstLine(text.mid(range.location));
    return std::nullopt;
}

// Prefers a word that the title does not already show. With the title "bank" and the words "bank"
// and "42", the preview for "42" is returned if there is one, otherwise the one for "bank".
std::optional<QString> XCard::previewForSearchWords(const QStringList &words) const {
    const bool searchPasswords = SettingsModel::instance().isSearchPasswords();
    const QString cardTitle = title();
    std::optional<QString> fallback;
    bool haveFallback = false;
    for (const QString &word : words) {
        if (!contains(cardTitle, word)) {
            if (std::optional<QString> preview = previewForWord(word, searchPasswords))
                return preview;
        } else if (!haveFallback) {
            fallback = previewForWord(word, searchPasswords);
            // A flag of its own, because the fallback may itself be empty. Only the first word
            // found in the title is tried for it.
            haveFallback = true;
        }
    }
    return fallback;
}

// Writes all values in full, passwords and other hidden ones included; niceDescription() is the
// form that leaves them out.
QString XCard::asPlainText() const {
    QString text = title() + QStringLiteral("\n\n");
    for (const XFieldPtr &field : fields()) {
        // Both places are filled by one arg() call, so a field name that contains "%2" is not
        // replaced by the value.
        if (field->hasValue())
            text += QStringLiteral("%1: %2\n").arg(field->name(), field->value());
    }
    const QString cardNotes = notes();
    if (!cardNotes.isEmpty())
        text += QLatin1Char('\n') + cardNotes;
    return text;
}

// Names the card by title and id only, without any field values.
QString XCard::description() const {
    return QStringLiteral("XCard '%1' #%2").arg(title(), QString::number(itemId()));
}

QString XCard::niceDescription() const {
    QString text = QStringLiteral("Card: '%1'").arg(title());
    for (const XFieldPtr &field : fields()) {
        if (!field->hasValue())
            continue;
        // A hidden or one-time password field keeps its line, with nothing after the colon, so it
        // still shows that the field is filled.
        const bool secret = field->isHidden() || field->isOneTimePassword();
        text += QStringLiteral("\n  %1: %2").arg(field->name(), secret ? QString() : field->value());
    }
    return text;
}
