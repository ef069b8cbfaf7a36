#pragma once

#include "foundation/XField.h"
#include "foundation/XFile.h"
#include "foundation/XImage.h"
#include "foundation/XItem.h"

#include <QByteArray>
#include <QCollatorSortKey>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QStringMatcher>
#include <QVarLengthArray>
#include <atomic>
#include <optional>

// A card: typed fields, notes, images, files and label ids under one "card" element. The element
// never changes, so every derived value is computed at most once per card and then kept. Cards are
// read from several threads: the memo slots are guarded by one lock, the computations that fill
// them run outside it (two threads may compute the same value; both results are equal).
class XCard : public XItem {
public:
    static constexpr QStringView elementName = u"card";
    static constexpr QStringView typeAttribute = u"type";
    static constexpr QStringView titleAttribute = u"title";
    static constexpr QStringView symbolAttribute = u"symbol";
    static constexpr QStringView colorAttribute = u"color";
    static constexpr QStringView starAttribute = u"star";
    static constexpr QStringView templateAttribute = u"template";
    static constexpr QStringView deletedAttribute = u"deleted";
    static constexpr QStringView archivedAttribute = u"archived";
    static constexpr QStringView watchAttribute = u"watch";
    static constexpr QStringView websiteIconAttribute = u"website_icon";
    static constexpr QStringView autofillAttribute = u"autofill";
    static constexpr QStringView notesElementName = u"notes";
    static constexpr QStringView labelIdElementName = u"label_id";
    static constexpr QStringView customIconElementName = u"custom_icon";

    static inline const QString cardType = QStringLiteral("card");
    static inline const QString noteType = QStringLiteral("note");

    explicit XCard(XElementPtr element);
    ~XCard() override;
    Kind kind() const override { return Kind::Card; }

    // "card" (default) or "note".
    QString type() const;
    QString title() const;
    // "default" when absent.
    QString symbol() const;
    // "gray" when absent.
    QString color() const;
    bool hasStar() const;
    bool isTemplate() const;
    bool isDeleted() const;
    bool isArchived() const;
    bool atWatch() const;
    // 1 for "true", 0 for any other text, -1 when absent or empty (not decided).
    int isUseWebsiteIcon() const;
    // 1 for "on", 0 for any other text, -1 when absent or empty (not decided).
    int autofill() const;

    QList<XFieldPtr> fields() const;
    // The text of the last "notes" child; empty when there is none.
    QString notes() const;
    QList<XImagePtr> images() const;
    QList<XFilePtr> files() const;
    // The integer each "label_id" child begins with, duplicates kept.
    QList<qint32> labelIds() const;
    // The same ids read from the element, without the memo: for a pass over every card (the label
    // counts after an open), where a memo per card would cost more than it saves.
    QVarLengthArray<qint32, 8> readLabelIds() const;
    // Whether labelIds() is non-empty, answered lock-free without copying the list.
    bool hasLabelIds() const;
    // The bytes of the last "custom_icon" child; nothing when there is none.
    std::optional<QByteArray> customIcon() const;

    bool hasImages() const;
    bool hasFiles() const;
    bool hasNotes() const { return !notes().isEmpty(); }

    // The first non-empty value whose field carries exactly that autofill token.
    std::optional<QString> autofillValue(const QString &token) const;
    // The values of the "username", "current-password" fields.
    std::optional<QString> login() const;
    std::optional<QString> password() const;
    // The secret behind the one-time codes: the "one-time-code" field, else the first non-empty
    // "one_time_password" field.
    std::optional<QString> oneTimePassword() const;

    // The expiry instant in milliseconds of the first expiry field with a positive score; -1 when none.
    qint64 expiryMillis() const;
    bool isExpired() const;
    // Expires within the "warn_expiring_cards" window (30 days when that setting is 0).
    bool isExpiring() const;
    // Whole days until the expiry, negative after it; 0 without expiry.
    qint64 expiringInDays() const;

    // Normalised web addresses of the "url" fields (applications excluded), duplicates kept.
    QStringList websites() const;
    // The first of websites(), else the first website or address-like text field.
    std::optional<QString> website() const;
    // Registrable domains of websites(), each once, in order.
    QStringList domains() const;

    // A non-empty password field scored 0 or 1.
    bool hasWeakPasswords() const;
    bool needsScoring() const;
    // UTF-16 units of the title, notes, field values and image and file texts.
    qint64 size() const;

    // Every word is in the label names, the title, a searchable field value or the notes, ignoring
    // case and diacritics. No words: true.
    bool satisfiesToSearchWords(const QStringList &words, const QStringList &labelNames) const;
    bool containsWord(const QString &word, const QStringList &labelNames) const;
    // The same test for words folded once by foldedSearchWords(), against the card's searchable text
    // folded once per card and kept: the form a list search over many cards uses. The words must
    // hold no line break (search words never do).
    bool satisfiesToFoldedSearchWords(const QList<QStringMatcher> &foldedWords, const QStringList &labelNames,
                                      bool searchPasswords) const;
    // Each word folded, with its search table made once for the whole list.
    static QList<QStringMatcher> foldedSearchWords(const QStringList &words);
    // The same test for words folded by foldedSearchWordTexts(): for the short texts of one card a
    // plain search beats a Boyer-Moore table.
    bool satisfiesToFoldedSearchWords(const QStringList &foldedWords, const QStringList &labelNames,
                                      bool searchPasswords) const;
    static QStringList foldedSearchWordTexts(const QStringList &words);
    // The same test with the label names looked at beforehand: for each word, the ids of the labels
    // whose folded name holds it (a list search folds each name once, and reads a card's labels
    // only for a word that some label holds). Missing entries count as no label.
    bool satisfiesToFoldedSearchWords(const QStringList &foldedWords, const QList<QSet<qint32>> &labelsHoldingWord,
                                      bool searchPasswords) const;
    // Makes what a list search and a sort by title read (the folded text, the collation key) now,
    // so that the first search costs no more than the next. Safe on any thread.
    void prepareForSearch(bool searchPasswords) const;
    // The line of text that shows why a card matched.
    std::optional<QString> previewForSearchWords(const QStringList &words) const;
    std::optional<QString> previewForWord(const QString &word) const;

    // The title's collation key (the user's locale, ignoring case), made once: sorting a list by
    // title compares keys instead of collating the texts again for every comparison.
    const QCollatorSortKey &titleSortKey() const;

    QString asPlainText() const;
    QString description() const override;
    // Hidden and one-time password values are left out.
    QString niceDescription() const override;

private:
    // The derived values, made on first use so that a card that is only listed costs no more.
    struct Memo;
    template <typename T, typename Compute> T remember(std::optional<T> Memo::*slot, Compute compute) const;
    bool containsWord(const QString &word, const QStringList &labelNames, bool searchPasswords) const;
    QStringView foldedSearchText(bool searchPasswords) const;
    std::optional<QString> previewForWord(const QString &word, bool searchPasswords) const;

    // The flags every label asks of every card, read once into bits: lock-free after that.
    int flags() const;

    mutable std::atomic<int> m_flags{-1};
    mutable std::atomic<const QCollatorSortKey *> m_titleSortKey{nullptr};
    // The folded search text without and with hidden values; made once, read lock-free. Each is one
    // block, its length in the first units and the text after: a search over many cards then
    // touches one allocation per card.
    mutable std::atomic<const char16_t *> m_foldedSearchText[2] = {nullptr, nullptr};
    mutable QMutex m_memoMutex;
    mutable std::unique_ptr<Memo> m_memo;
};

using XCardPtr = std::shared_ptr<const XCard>;
