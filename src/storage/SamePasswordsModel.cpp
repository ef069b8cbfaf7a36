/*
 * Builds the password map in rounds that cross threads. modelDidUpdate() starts a round,
 * updatePasswords() takes the card list and hands it to the queue, and the finished map comes back
 * to passwordsDidUpdate() through the main queue. m_isUpdating spans the whole round and stays on
 * the main thread, while the atomic m_updateAgain is shared with the worker: it stops the build
 * and asks for another round. Queries read m_passwords, so during a build they answer from the
 * previous map.
 */
#include "storage/SamePasswordsModel.h"
#include "foundation/Update.h"
#include "platform/DispatchQueue.h"
#include "platform/NeverDestroyed.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/StorageConstants.h"

SamePasswordsModel &SamePasswordsModel::instance() {
    static NeverDestroyed<std::shared_ptr<SamePasswordsModel>> model([] { return create(); });
    return **model;
}

std::shared_ptr<SamePasswordsModel> SamePasswordsModel::create() {
    std::shared_ptr<SamePasswordsModel> model(new SamePasswordsModel());
    // Registration happens here and not in the constructor because the observer is passed as a
    // shared_ptr, which exists only after construction.
    if (const auto proxy = model->m_dataSource->modelProxy())
        proxy->addObserver(model, &SamePasswordsModel::modelDidUpdate, Storage::UpdateName::modelUpdate);
    return model;
}

SamePasswordsModel::SamePasswordsModel()
    : m_dataSource(DataSourceFactory::currentSource()),
      m_queue(std::make_unique<DispatchQueue>(QStringLiteral("SamePasswordsModel"))) {}

SamePasswordsModel::~SamePasswordsModel() {
    // A build in progress stops at its next card.
    m_updateAgain = true;
    m_queue.reset();
}

void SamePasswordsModel::modelDidUpdate(const Update &) {
    if (m_isUpdating) {
        // However many updates arrive during a build, they merge into this one flag and cause a
        // single further build.
        m_updateAgain = true;
        return;
    }
    updatePasswords();
}

void SamePasswordsModel::updatePasswords() {
    m_isUpdating = true;
    // The snapshot is taken here; choosing its live cards, like everything else that reads every
    // card, happens on the worker, off the way to the window the update is opening.
    QList<XCardPtr> cards;
    if (const auto model = m_dataSource->model())
        cards = model->cards();
    std::weak_ptr<SamePasswordsModel> weak = weak_from_this();
    // The job and its reply hold the model weakly while they wait, so a queued build does not keep
    // it alive.
    m_queue->async([weak, cards] {
        const auto self = weak.lock();
        if (!self)
            return;
        PasswordMap map;
        for (const XCardPtr &card : cards) {
            // The partial map is still posted: passwordsDidUpdate() has to run to end the round,
            // and it discards the map because the flag is set.
            if (self->m_updateAgain.load())
                break;
            if (card->isTemplate() || card->isDeleted() || card->isArchived())
                continue;
            const std::optional<QString> password = card->password();
            if (!password || password->isEmpty())
                continue;
            QStringList &domains = map[*password];
            for (const QString &domain : card->domains()) {
                if (!domains.contains(domain))
                    domains.append(domain);
            }
        }
        DispatchQueue::main().async([weak, map] {
            if (const auto model = weak.lock())
                model->passwordsDidUpdate(map);
        });
    });
}

void SamePasswordsModel::passwordsDidUpdate(const PasswordMap &passwords) {
    m_isUpdating = false;
    // The flag is read and cleared in one step, before the restart; left set, it would stop the
    // new build at its first card.
    if (m_updateAgain.exchange(false)) {
        updatePasswords();
        return;
    }
    if (isDictionaryEqualTo(m_passwords, passwords))
        return;
    m_passwords = passwords;
    if (const auto model = m_dataSource->model())
        model->simulateUpdate();
}

bool SamePasswordsModel::isDictionaryEqualTo(const PasswordMap &oldMap, const PasswordMap &newMap) {
    if (oldMap.size() != newMap.size())
        return false;
    // Equal sizes and one-way containment are enough, as the domains in a list are distinct: [a,
    // b] and [b, a] match, [a, b] and [a, c] do not.
    for (auto it = oldMap.cbegin(); it != oldMap.cend(); ++it) {
        const auto found = newMap.constFind(it.key());
        if (found == newMap.cend() || found->size() != it->size())
            return false;
        for (const QString &domain : *it) {
            if (!found->contains(domain))
                return false;
        }
    }
    return true;
}

namespace {
bool usesSamePassword(const SamePasswordsModel::PasswordMap &passwords, const XCard &card) {
    // The sidebar asks for every card: the card's domains, the costly part, are read only for a
    // password that two domains use (more domains than the card's own, which are at least one).
    if (passwords.isEmpty())
        return false;
    const std::optional<QString> password = card.password();
    if (!password || password->isEmpty())
        return false;
    const auto found = passwords.constFind(*password);
    if (found == passwords.cend() || found->size() < 2)
        return false;
    const QStringList own = card.domains();
    // If the list is [a, b], a card for a alone gives 2 > 1 and is flagged, while a card that
    // holds both gives 2 > 2 and is not.
    return !own.isEmpty() && found->size() > own.size();
}
} // namespace

bool SamePasswordsModel::hasSamePassword(const XCard &card) const {
    return usesSamePassword(m_passwords, card);
}

std::function<bool(const XCard &)> SamePasswordsModel::sameCheck() const {
    // A copy shares the map's data; the next build replaces the model's own.
    return [passwords = m_passwords](const XCard &card) { return usesSamePassword(passwords, card); };
}

std::optional<QStringList> SamePasswordsModel::domainsForCard(const XCard &card) const {
    const std::optional<QString> password = card.password();
    if (!password || password->isEmpty())
        return std::nullopt;
    const auto found = m_passwords.constFind(*password);
    if (found == m_passwords.cend())
        return std::nullopt;
    const QStringList own = card.domains();
    QStringList others;
    for (const QString &domain : *found) {
        if (!own.contains(domain))
            others.append(domain);
    }
    // A password used by this card's domains alone gives no value rather than an empty list.
    if (others.isEmpty())
        return std::nullopt;
    return others;
}
