#include "storage/BuiltInLabel.h"

#include "foundation/PasswordChecks.h"
#include "platform/Strings.h"
#include "storage/Model.h"
#include "storage/RecentModel.h"

#include <array>

namespace {
const QString recentType = QStringLiteral("cards");

// The platform's system yellow and red.
QColor systemYellow() {
    return QColor(0xff, 0xcc, 0x00);
}
QColor systemRed() {
    return QColor(0xff, 0x3b, 0x30);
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
