/*
 * Presents one stored label by reading name, pin state, id and colour from m_label on each call,
 * so a label replaced through setLabel shows at once. The card count is set during construction,
 * and setLabel does not touch it.
 */
#include "storage/UserLabel.h"

#include "foundation/ColorModel.h"
#include "platform/Strings.h"
#include "storage/Model.h"

UserLabel::UserLabel(const Model &model, XLabelPtr label) : m_label(std::move(label)) {
    // labelId() reads m_label, so the count can be taken only after the initializer list has moved
    // the label in.
    setCardCount(model.cardCountForLabelId(labelId()));
}

UserLabel::UserLabel(XLabelPtr label, std::optional<qint64> cardCount) : m_label(std::move(label)) {
    if (cardCount)
        setCardCount(*cardCount);
    else
        setUncounted();
}

bool UserLabel::hasColor() const {
    return !m_label->color().isEmpty();
}

bool UserLabel::containsCard(const XCard &card) const {
    // An inactive card does not belong to the label even when it carries the label's id.
    return isActive(card) && card.labelIds().contains(labelId());
}

QString UserLabel::name() const {
    return m_label->name();
}

bool UserLabel::isPinToTop() const {
    return m_label->isPinToTop();
}

qint32 UserLabel::labelId() const {
    return m_label->itemId();
}

QString UserLabel::icon() const {
    return hasColor() ? QStringLiteral("label_fill") : QStringLiteral("label");
}

std::optional<QString> UserLabel::colorName() const {
    const QString color = m_label->color();
    // Only a null name gives none; an empty, non-null one is passed on, although hasColor() is
    // false for it.
    if (color.isNull())
        return std::nullopt;
    return color;
}

std::optional<QColor> UserLabel::color() const {
    if (!hasColor())
        return std::nullopt;
    return ColorModel::colorForName(m_label->color());
}

QString UserLabel::groupId() const {
    return QStringLiteral("labels");
}

std::optional<QString> UserLabel::emptyText() const {
    return Strings::localized(QStringLiteral("user_empty_state"));
}
