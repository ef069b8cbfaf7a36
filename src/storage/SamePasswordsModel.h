#pragma once
#include "foundation/XCard.h"
#include <QHash>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class DataSource;
class DispatchQueue;
struct Update;

// Finds passwords reused across registrable domains in the current database. Keeps a map from
// each password of a live card to the distinct domains of the live cards that use it, rebuilt on a
// background queue after every "model_update"; changes during a build stop it and one more build
// follows. When the map changes it posts "simulated_update" on the card model, so labels and card
// views ask again. Main thread, except the building step.
class SamePasswordsModel : public std::enable_shared_from_this<SamePasswordsModel> {
public:
    using PasswordMap = QHash<QString, QStringList>;

    static SamePasswordsModel &instance();
    // A model of its own (tests); it follows "model_update" of the current database from the start.
    static std::shared_ptr<SamePasswordsModel> create();
    ~SamePasswordsModel();

    // Some other registrable domain uses this card's password.
    bool hasSamePassword(const XCard &card) const;
    // The same test against the map as it is now, kept by the check: safe to ask on any thread.
    std::function<bool(const XCard &)> sameCheck() const;
    // The other domains that use the card's password, in stored order; none when there are none.
    std::optional<QStringList> domainsForCard(const XCard &card) const;

    void modelDidUpdate(const Update &update);
    void updatePasswords();
    bool isUpdating() const { return m_isUpdating; }
    const PasswordMap &passwords() const { return m_passwords; }

    // Same passwords, and for each the same domains in any order.
    static bool isDictionaryEqualTo(const PasswordMap &oldMap, const PasswordMap &newMap);

private:
    SamePasswordsModel();
    void passwordsDidUpdate(const PasswordMap &passwords);

    std::shared_ptr<DataSource> m_dataSource;
    std::unique_ptr<DispatchQueue> m_queue;
    PasswordMap m_passwords;
    bool m_isUpdating = false;
    std::atomic<bool> m_updateAgain{false};
};
