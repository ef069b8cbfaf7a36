#pragma once

#include "storage/MLabel.h"

// The built-in labels, ids -1 to -19 without -4. Each id is one row of a fixed table (its class
// name, group, texts, colour and membership rule); the recent label (-11) also has its own order.
class BuiltInLabel : public MLabel {
public:
    // Counts its cards in the model. Only for ids that isBuiltInId() accepts.
    BuiltInLabel(const Model &model, qint32 labelId);

    static bool isBuiltInId(qint32 labelId);
    // The class name of the label of that id ("AllCardsLabel", ...), for diagnostics.
    QString className() const;

    bool containsCard(const XCard &card) const override;
    QString name() const override;
    qint32 labelId() const override { return m_labelId; }
    QString icon() const override;
    std::optional<QColor> color() const override;
    QString groupId() const override;
    std::optional<QString> emptyText() const override;
    CardComparator cardComparator() const override;

    // A name, a number and an expiry (whole, or month and year) for autofill.
    static bool isCreditCard(const XCard &card);

    // One row of the table of built-in labels.
    struct Row;

private:
    static const Row *rowForId(qint32 labelId);

    qint32 m_labelId;
    const Row *m_row;
};
