/*
 * Carries a transfer through an asynchronous save. run() duplicates the cards in one transaction,
 * notes the number of the save request that covers them and registers observers; saveDidEnd() then
 * compares the target's counters with that number at each save outcome. Success and failure both
 * go through end(), which marks the transfer as ended, stops observing and schedules its deletion.
 * The ids in m_cardIds and m_copyIds are kept across the wait, because the card pointers given to
 * run() are not.
 */
#include "mainwindow/CardTransfer.h"

#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/LocalModel.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"

#include <QPointer>

CardTransfer::CardTransfer(Kind kind, std::shared_ptr<Model> source, const QString &targetName, QObject *parent)
    : QObject(parent), m_kind(kind), m_source(std::move(source)), m_target(DataSource::databaseModelNamed(targetName)) {
}

CardTransfer::~CardTransfer() {
    if (m_target)
        m_target->removeObserver(m_observerToken);
}

void CardTransfer::run(const QList<XCardPtr> &cards) {
    const std::shared_ptr<Model> target = m_target && m_target->isLoaded() ? m_target->model() : nullptr;
    if (!target) {
        fail(QString());
        return;
    }
    for (const XCardPtr &card : cards)
        m_cardIds << card->itemId();
    target->executeTransaction([&](Model &m) {
        for (const XCardPtr &card : cards) {
            if (const qint32 copyId = m.duplicateCard(*card))
                m_copyIds << copyId;
        }
        return !m_copyIds.isEmpty();
    });
    if (m_copyIds.isEmpty()) {
        fail(QString());
        return;
    }
    // The transaction has asked for the save that writes the copies.
    m_saveRequest = m_target->saveRequestCount();
    // Becomes null when the transfer is destroyed, so a notification that comes late does nothing.
    QPointer<CardTransfer> self(this);
    for (const QString &name : {Storage::UpdateName::saveDatabaseCompletion, Storage::UpdateName::saveDatabaseFail})
        m_target->addObserver(
            m_observerToken,
            [self](int &, const Update &) {
                if (self)
                    self->saveDidEnd();
            },
            name);
}

// With m_saveRequest at 5, counters of 4 saved and 4 failed match neither branch and the transfer
// goes on waiting; 5 saved finishes it. Success is tested first, so a later save that wrote the
// copies counts even when an earlier one failed.
void CardTransfer::saveDidEnd() {
    if (m_isEnded)
        return;
    // An outcome of an earlier save, started before the copies were made, says nothing about them.
    if (m_target->savedRequestCount() >= m_saveRequest) {
        if (m_kind == Kind::Move) {
            // Held weakly, so waiting for the save does not keep the source model alive.
            if (const std::shared_ptr<Model> source = m_source.lock()) {
                source->executeTransaction([this](Model &m) {
                    bool any = false;
                    // The deletion stands left of ||, so it runs for every id even once any is
                    // true.
                    for (qint32 cardId : std::as_const(m_cardIds))
                        any = m.deleteCardWithId(cardId) || any;
                    return any;
                });
            }
        }
        Q_EMIT didFinish();
        end();
    } else if (m_target->failedRequestCount() >= m_saveRequest) {
        // The copies go before didFail is emitted, so a listener that tries again at once does not
        // meet them.
        removeCopies();
        fail(m_target->lastSaveError().description);
    }
}

void CardTransfer::removeCopies() {
    // Copies the user was told are not saved must not reach the file with a later save of the
    // target, nor stand there beside the next try: the trash first, then gone.
    const std::shared_ptr<Model> target = m_target->isLoaded() ? m_target->model() : nullptr;
    if (!target)
        return;
    target->executeTransaction([this](Model &m) {
        bool any = false;
        for (qint32 copyId : std::as_const(m_copyIds))
            any = (m.deleteCardWithId(copyId) && m.deleteCardWithId(copyId)) || any;
        return any;
    });
}

void CardTransfer::fail(const QString &detail) {
    QString text = Strings::localized(QStringLiteral("import_save_failed_message"));
    if (!detail.isEmpty())
        text += QStringLiteral("\n\n") + detail;
    Q_EMIT didFail(m_target ? m_target->displayName() : QString(), text);
    end();
}

void CardTransfer::end() {
    m_isEnded = true;
    if (m_target)
        m_target->removeObserver(m_observerToken);
    // Deferred, because this runs inside an observer callback or inside run(), which still use the
    // object.
    deleteLater();
}
