#pragma once

#include "foundation/PasswordChecks.h"
#include "storage/MLabel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <array>

// The built-in labels, ids -1 to -19 without -4. Each id is one row of a fixed table (its class
// name, group, texts, colour and membership rule); the recent label (-11) also has its own order.
class BuiltInLabel : public MLabel {
public:
    // Counts its cards in the model. Only for ids that isBuiltInId() accepts.
    BuiltInLabel(const Model &model, qint32 labelId);
    // With its count already known (from countAll()), or none yet.
    BuiltInLabel(qint32 labelId, std::optional<qint64> cardCount);

    // The card counts of every built-in label, indexed by id, and of every user label id that a live
    // card carries.
    class Counts {
    public:
        qint64 count(qint32 labelId) const {
            return labelId < 0 && -labelId < int(m_counts.size()) ? m_counts[-labelId] : 0;
        }
        qint64 userCount(qint32 labelId) const { return m_user.value(labelId); }
        void add(qint32 labelId) { ++m_counts[size_t(-labelId)]; }
        void addUser(qint32 labelId) { ++m_user[labelId]; }
        void add(const Counts &other) {
            for (size_t i = 0; i < m_counts.size(); ++i)
                m_counts[i] += other.m_counts[i];
            for (auto it = other.m_user.cbegin(); it != other.m_user.cend(); ++it)
                m_user[it.key()] += it.value();
        }

    private:
        std::array<qint64, 20> m_counts{};
        QHash<qint32, qint64> m_user;
    };
    // Everything a count reads besides the immutable cards, taken at one moment on the main thread
    // (the settings, the recent cards and the audits' verdicts change there): counting it is then
    // safe on any thread.
    struct Snapshot {
        QList<XCardPtr> cards;
        qint64 now = 0;
        qint64 expiringWindowMs = 0;
        QSet<qint32> recent;
        PasswordChecks::Verdicts verdicts;
    };
    static Snapshot snapshotOf(const Model &model);
    // The counts every label would find by itself, made in one walk over the cards (the sidebar wants
    // all of them after each change), its pieces on several cores. Any thread.
    static Counts countAll(const Snapshot &snapshot);
    // The same, on the main thread, from the model as it is now.
    static Counts countAll(const Model &model) { return countAll(snapshotOf(model)); }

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
    QString cardOrderKey() const override;

    // A name, a number and an expiry (whole, or month and year) for autofill.
    static bool isCreditCard(const XCard &card);

    // One row of the table of built-in labels.
    struct Row;

private:
    static const Row *rowForId(qint32 labelId);

    qint32 m_labelId;
    const Row *m_row;
};
