#pragma once

#include "foundation/XCard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class LocalModel;
class Model;
struct Update;

// Copies cards into a loaded database, as the card list's duplicate and move commands do, and waits
// for that database's file to hold the copies. A move puts the originals in the trash of their own
// database only then, so that a copy that never reached the disk leaves them where they were; such
// copies are taken out of the target again. Every failure ends in didFail with the target's display
// name and the text to show. Main thread; the
// transfer deletes itself once it has told its outcome.
class CardTransfer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Duplicate, Move };

    // From the card model of the cards' database to the database of that name.
    CardTransfer(Kind kind, std::shared_ptr<Model> source, const QString &targetName, QObject *parent = nullptr);
    ~CardTransfer() override;

    // Copies the cards (of the source) in one transaction of the target; the outcome follows.
    void run(const QList<XCardPtr> &cards);

Q_SIGNALS:
    // The copies are on disk and, for a move, the originals are in the trash.
    void didFinish();
    void didFail(const QString &databaseDisplayName, const QString &text);

private:
    void saveDidEnd();
    void removeCopies();
    void fail(const QString &detail);
    void end();

    Kind m_kind;
    QList<qint32> m_cardIds;
    QList<qint32> m_copyIds;
    std::weak_ptr<Model> m_source;
    std::shared_ptr<LocalModel> m_target;
    // The target's save request that covers the copies.
    quint64 m_saveRequest = 0;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
    bool m_isEnded = false;
};
