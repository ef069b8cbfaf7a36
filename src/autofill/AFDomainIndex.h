#pragma once

#include "foundation/XCard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class Model;

// The live cards of one card model (no templates, nothing deleted or archived), and those of each
// registrable domain: a request for a page reads the few cards of its domain instead of deriving
// every card's domains again. Made on the first request after a change of the model and dropped at
// its next "model_update", so no card outlives an edit or a lock in it. Main thread.
class AFDomainIndex {
public:
    // The model's index, made now when there is none.
    static std::shared_ptr<const AFDomainIndex> forModel(const std::shared_ptr<Model> &model);

    // In the model's card order.
    const QList<XCardPtr> &cards() const { return m_cards; }
    // The cards among them holding the domain, in the same order.
    QList<XCardPtr> cardsInDomain(const QString &domain) const { return m_byDomain.value(domain); }

    explicit AFDomainIndex(const Model &model);

private:
    QList<XCardPtr> m_cards;
    QHash<QString, QList<XCardPtr>> m_byDomain;
};
