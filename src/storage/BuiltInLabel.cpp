#include "storage/BuiltInLabel.h"

#include "foundation/NameUtils.h"
#include "foundation/ParallelLoop.h"
#include "foundation/PasswordChecks.h"
#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "platform/Strings.h"
#include "storage/Model.h"
#include "storage/RecentModel.h"

#include <QSet>
#include <QThread>
#include <algorithm>
#include <array>
#include <vector>

namespace {
const QString recentType = QStringLiteral("cards");
constexpr qint64 dayMs = 86'400'000;
// The expiring window when "warn_expiring_cards" is 0, as XCard::isExpiring() reads it.
constexpr qint64 defaultExpiringWindowMs = 30 * dayMs;

// The platform's system yellow and red.
QColor systemYellow() {
    return QColor(0xff, 0xcc, 0x00);
}
QColor systemRed() {
    return QColor(0xff, 0x3b, 0x30);
}

// What the one-walk count asks of a card's content, read straight from its element: a card that is
// only counted then makes no field objects and no memo. Each bit answers as the XCard method it names
// (a field's type is "text" when absent or empty, its value is its text, and autofillValue() takes
// only non-empty values).
enum ContentFact : int {
    WeakPasswordsFact = 1,   // hasWeakPasswords()
    PasswordFact = 2,        // password() has a value
    OneTimePasswordFact = 4, // oneTimePassword() has a value
    CreditCardFact = 8,      // BuiltInLabel::isCreditCard()
    ExpiryFact = 16,         // expiryMillis() is positive
    NoteFact = 32,           // type() is "note"
    WatchFact = 64,          // atWatch()
    ImagesFact = 128,        // hasImages()
    FilesFact = 256,         // hasFiles()
};

// Whether the element's text (XElement::text()) is non-empty, without copying it.
bool hasText(const XElement &element) {
    const QStringView view = element.textView();
    if (!view.isNull())
        return !view.isEmpty();
    return element.childCount() > 0 && !element.text().isEmpty();
}

// The facts, and the expiry the card's expiryMillis() answers (its first expiry field with a value and
// a positive score), read in the same walk: asking the card would make its field objects.
struct Content {
    int facts = 0;
    qint64 expiry = -1;
};

Content contentFacts(const XCard &card) {
    const XElement &e = *card.element();
    int facts = 0;
    qint64 expiryScore = -1;
    if (e.attribute(XCard::typeAttribute) == XCard::noteType)
        facts |= NoteFact;
    if (e.boolValueForAttributeName(XCard::watchAttribute))
        facts |= WatchFact;
    bool ccName = false, ccNumber = false, ccExp = false, ccExpMonth = false, ccExpYear = false;
    const int count = e.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = e.nodeAt(i)->asElement();
        if (!child)
            continue;
        if (child->hasName(XImage::elementName)) {
            facts |= ImagesFact;
            continue;
        }
        if (child->hasName(XFile::elementName)) {
            facts |= FilesFact;
            continue;
        }
        // Every fact of a field asks for a value.
        if (!child->hasName(XField::elementName) || !hasText(*child))
            continue;
        QStringView type = child->attribute(XField::typeAttribute).value_or(QStringView());
        if (type.isEmpty())
            type = XField::defaultType;
        const QStringView autofill = child->attribute(XField::autofillAttribute).value_or(QStringView());
        if (type == u"password") {
            const qint64 score = child->longValueForAttributeName(XField::scoreAttribute, XField::noScore);
            if (score == 0 || score == 1)
                facts |= WeakPasswordsFact;
        }
        const bool expiry =
            type == u"expiry" ||
            (type == u"date" && NameUtils::isExpiry(child->stringValueForAttributeName(XField::nameAttribute)));
        if (expiry && !(facts & ExpiryFact)) {
            const qint64 score = child->longValueForAttributeName(XField::scoreAttribute, XField::noScore);
            if (score > 0) {
                facts |= ExpiryFact;
                expiryScore = score;
            }
        }
        if (type == u"one_time_password" || autofill == u"one-time-code")
            facts |= OneTimePasswordFact;
        if (autofill == u"current-password")
            facts |= PasswordFact;
        else if (autofill == u"cc-name")
            ccName = true;
        else if (autofill == u"cc-number")
            ccNumber = true;
        else if (autofill == u"cc-exp")
            ccExp = true;
        else if (autofill == u"cc-exp-month")
            ccExpMonth = true;
        else if (autofill == u"cc-exp-year")
            ccExpYear = true;
    }
    if (ccName && ccNumber && (ccExp || (ccExpMonth && ccExpYear)))
        facts |= CreditCardFact;
    return {facts, expiryScore};
}
} // namespace

// The tint's type is the row's own: a field of a file-local type would make the row file-local too.
struct BuiltInLabel::Row {
    enum class Tint { None, Yellow, Red };

    qint32 labelId;
    const char *className;
    const char *groupId;
    const char *nameKey;
    const char *emptyKey; // null: no empty text
    Tint tint;
    bool (*contains)(const XCard &);
};

namespace {
using Tint = BuiltInLabel::Row::Tint;

bool active(const XCard &c) {
    return MLabel::isActive(c);
}

const std::array<BuiltInLabel::Row, 18> &rows() {
    static const std::array<BuiltInLabel::Row, 18> table = {{
        {LabelId::allCards, "AllCardsLabel", "kestrova", "all_cards_label", "user_empty_state", Tint::None,
         [](const XCard &c) { return active(c); }},
        {LabelId::templates, "TemplatesLabel", "special", "templates_label", "templates_empty_state", Tint::None,
         [](const XCard &c) { return c.isTemplate() && !c.isDeleted(); }},
        {LabelId::trash, "TrashLabel", "special", "trash_label", "trash_empty_state", Tint::None,
         [](const XCard &c) { return c.isDeleted(); }},
        {LabelId::favorites, "FavoritesLabel", "kestrova", "favorites_label", "favorites_empty_state", Tint::Yellow,
         [](const XCard &c) { return active(c) && c.hasStar(); }},
        {LabelId::weakPasswords, "WeakPasswordsLabel", "security", "weak_passwords_label", "weak_passwords_empty_state",
         Tint::Red, [](const XCard &c) { return active(c) && c.hasWeakPasswords(); }},
        {LabelId::samePasswords, "SamePasswordsLabel", "security", "same_passwords_label", "same_passwords_empty_state",
         Tint::Red, [](const XCard &c) { return active(c) && PasswordChecks::hasSamePassword(c); }},
        {LabelId::expiring, "ExpiringLabel", "special", "expiring_label", "expiring_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && c.isExpiring(); }},
        {LabelId::expired, "ExpiredLabel", "special", "expired_label", "expired_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && c.isExpired(); }},
        {LabelId::watch, "WatchLabel", "kestrova", "watch_label", "watch_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && c.atWatch(); }},
        {LabelId::recent, "RecentLabel", "kestrova", "recent_label", "recent_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && RecentModel::instance().isRecentCardId(c.itemId(), recentType); }},
        {LabelId::archived, "ArchivedLabel", "special", "archived_label", "archived_empty_state", Tint::None,
         [](const XCard &c) { return c.isArchived() && !c.isTemplate() && !c.isDeleted(); }},
        {LabelId::compromisedPasswords, "CompromisedPasswordsLabel", "security", "compromised_passwords_label",
         "compromised_passwords_empty_state", Tint::Red,
         [](const XCard &c) { return active(c) && PasswordChecks::cardHasCompromisedPassword(c); }},
        {LabelId::notes, "NotesLabel", "kestrova", "notes_label", "notes_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && c.type() == XCard::noteType; }},
        {LabelId::images, "ImagesLabel", "categories", "images_label", nullptr, Tint::None,
         [](const XCard &c) { return active(c) && c.hasImages(); }},
        {LabelId::files, "FilesLabel", "categories", "files_label", nullptr, Tint::None,
         [](const XCard &c) { return active(c) && c.hasFiles(); }},
        {LabelId::passwords, "PasswordsLabel", "categories", "passwords_label", nullptr, Tint::None,
         [](const XCard &c) { return active(c) && c.password().has_value(); }},
        {LabelId::creditCards, "CreditCardsLabel", "kestrova", "credit_cards_label", "credit_cards_empty_state",
         Tint::None, [](const XCard &c) { return active(c) && BuiltInLabel::isCreditCard(c); }},
        {LabelId::totp, "TotpLabel", "kestrova", "totp_label", "totp_empty_state", Tint::None,
         [](const XCard &c) { return active(c) && c.oneTimePassword().has_value(); }},
    }};
    return table;
}
} // namespace

const BuiltInLabel::Row *BuiltInLabel::rowForId(qint32 labelId) {
    for (const Row &row : rows()) {
        if (row.labelId == labelId)
            return &row;
    }
    return nullptr;
}

bool BuiltInLabel::isBuiltInId(qint32 labelId) {
    return rowForId(labelId) != nullptr;
}

BuiltInLabel::BuiltInLabel(const Model &model, qint32 labelId) : m_labelId(labelId), m_row(rowForId(labelId)) {
    Q_ASSERT(m_row);
    calcCardCountWithModel(model);
}

BuiltInLabel::BuiltInLabel(qint32 labelId, std::optional<qint64> cardCount)
    : m_labelId(labelId), m_row(rowForId(labelId)) {
    Q_ASSERT(m_row);
    if (cardCount)
        setCardCount(*cardCount);
    else
        setUncounted();
}

BuiltInLabel::Snapshot BuiltInLabel::snapshotOf(const Model &model) {
    const qint64 days = SettingsModel::instance().warnExpiringCards();
    const QList<qint32> recentIds = RecentModel::instance().recentCardIds(recentType);
    return {model.cards(), Clock::nowMs(), days != 0 ? days * dayMs : defaultExpiringWindowMs,
            QSet<qint32>(recentIds.begin(), recentIds.end()), PasswordChecks::verdicts()};
}

BuiltInLabel::Counts BuiltInLabel::countAll(const Snapshot &snapshot) {
    // The rules of the table above, each card read once: its flags (kept in the card) and its
    // content facts; the time, the settings and the recent cards once for the walk.
    const qint64 now = snapshot.now;
    const qint64 window = snapshot.expiringWindowMs;
    const QSet<qint32> &recent = snapshot.recent;
    const PasswordChecks::Check &compromised = snapshot.verdicts.compromised;
    const PasswordChecks::Check &same = snapshot.verdicts.same;
    const QList<XCardPtr> &cards = snapshot.cards;
    const auto countCard = [&](const XCard &c, Counts &counts) {
        if (c.isDeleted()) {
            counts.add(LabelId::trash);
            return;
        }
        if (c.isTemplate()) {
            counts.add(LabelId::templates);
            return;
        }
        if (c.isArchived()) {
            counts.add(LabelId::archived);
            return;
        }
        counts.add(LabelId::allCards);
        // Each label id on the card, as the card model's own per-label counter counts them.
        if (c.hasLabelIds()) {
            for (qint32 labelId : c.readLabelIds())
                counts.addUser(labelId);
        }
        if (c.hasStar())
            counts.add(LabelId::favorites);
        const auto [facts, expiry] = contentFacts(c);
        if (facts & WeakPasswordsFact)
            counts.add(LabelId::weakPasswords);
        if (same && same(c))
            counts.add(LabelId::samePasswords);
        if (facts & ExpiryFact) {
            if (expiry < now)
                counts.add(LabelId::expired);
            else if (now < expiry && expiry < now + window)
                counts.add(LabelId::expiring);
        }
        if (facts & WatchFact)
            counts.add(LabelId::watch);
        if (recent.contains(c.itemId()))
            counts.add(LabelId::recent);
        if (compromised && compromised(c))
            counts.add(LabelId::compromisedPasswords);
        if (facts & NoteFact)
            counts.add(LabelId::notes);
        if (facts & ImagesFact)
            counts.add(LabelId::images);
        if (facts & FilesFact)
            counts.add(LabelId::files);
        if (facts & PasswordFact)
            counts.add(LabelId::passwords);
        if (facts & CreditCardFact)
            counts.add(LabelId::creditCards);
        if (facts & OneTimePasswordFact)
            counts.add(LabelId::totp);
    };
    // The cards are immutable and the snapshot's verdicts are copies of their own: a large database
    // is counted on every core that is free now.
    constexpr qsizetype pieceCards = 2048;
    const qsizetype pieces = (cards.size() + pieceCards - 1) / pieceCards;
    std::vector<Counts> partial(static_cast<size_t>(pieces));
    ParallelLoop::forEach(QThread::idealThreadCount(), pieces, [&](qsizetype at) {
        const qsizetype end = std::min(cards.size(), (at + 1) * pieceCards);
        for (qsizetype i = at * pieceCards; i < end; ++i)
            countCard(*cards.at(i), partial[size_t(at)]);
    });
    Counts counts;
    for (const Counts &piece : partial)
        counts.add(piece);
    return counts;
}

QString BuiltInLabel::className() const {
    return QString::fromLatin1(m_row->className);
}

bool BuiltInLabel::containsCard(const XCard &card) const {
    return m_row->contains(card);
}

QString BuiltInLabel::name() const {
    return Strings::localized(QString::fromLatin1(m_row->nameKey), Strings::databaseTable);
}

QString BuiltInLabel::icon() const {
    return QString::fromLatin1(m_row->nameKey);
}

std::optional<QColor> BuiltInLabel::color() const {
    switch (m_row->tint) {
    case Tint::Yellow:
        return systemYellow();
    case Tint::Red:
        return systemRed();
    case Tint::None:
        break;
    }
    return std::nullopt;
}

QString BuiltInLabel::groupId() const {
    return QString::fromLatin1(m_row->groupId);
}

std::optional<QString> BuiltInLabel::emptyText() const {
    if (!m_row->emptyKey)
        return std::nullopt;
    return Strings::localized(QString::fromLatin1(m_row->emptyKey));
}

MLabel::CardComparator BuiltInLabel::cardComparator() const {
    if (m_labelId != LabelId::recent)
        return MLabel::cardComparator();
    // Most recently used first; a card missing from the list has the largest position, so first.
    return [](const XCard &a, const XCard &b) {
        RecentModel &recents = RecentModel::instance();
        return -compareLong(recents.indexOfCardId(a.itemId(), recentType),
                            recents.indexOfCardId(b.itemId(), recentType));
    };
}

QString BuiltInLabel::cardOrderKey() const {
    // The recent order changes with every use of a card, not with the cards.
    return m_labelId == LabelId::recent ? QString() : MLabel::cardOrderKey();
}

bool BuiltInLabel::isCreditCard(const XCard &card) {
    const auto has = [&card](const char *token) { return card.autofillValue(QString::fromLatin1(token)).has_value(); };
    return has("cc-name") && has("cc-number") && (has("cc-exp") || (has("cc-exp-month") && has("cc-exp-year")));
}
