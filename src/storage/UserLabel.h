#pragma once

#include "foundation/XLabel.h"
#include "storage/MLabel.h"

// A label the user made: one XLabel of the database. Its count comes from the model's per-label
// counter rather than a walk over the cards, or from a count made elsewhere.
class UserLabel : public MLabel {
public:
    UserLabel(const Model &model, XLabelPtr label);
    // With its count already known, or none yet.
    UserLabel(XLabelPtr label, std::optional<qint64> cardCount);

    const XLabelPtr &label() const { return m_label; }
    void setLabel(XLabelPtr label) { m_label = std::move(label); }
    bool hasColor() const;

    bool containsCard(const XCard &card) const override;
    QString name() const override;
    bool isPinToTop() const override;
    qint32 labelId() const override;
    QString icon() const override;
    std::optional<QString> colorName() const override;
    std::optional<QColor> color() const override;
    QString groupId() const override;
    std::optional<QString> emptyText() const override;

private:
    XLabelPtr m_label;
};
