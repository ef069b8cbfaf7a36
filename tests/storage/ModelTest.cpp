/*
 * Drives a Model and its DatabaseModel through transactions and checks what follows: the posted
 * updates, the cards and labels in memory and, in some tests, the database file read back. Each
 * change goes through executeTransaction, which posts modelUpdate before it returns, while the
 * save runs later from the event loop. File checks therefore wait with waitUntil or finishAllTasks
 * first. Time comes from Clock, which the tests move by hand to make stamps differ or to let a
 * delay run out.
 */
#include "support/ManagerFixture.h"

#include "foundation/XLabelBuilder.h"
#include "storage/ModelProxy.h"

namespace {

class ModelTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // m_model is fetched once per test and kept, so a test that unloads and reloads the
        // database goes on asking this same object.
        m_database = createMain();
        m_model = m_database->model();
    }

    std::shared_ptr<DatabaseModel> m_database;
    std::shared_ptr<Model> m_model;
};

TEST_F(ModelTest, TransactionPostsModelUpdateAtOnceSavesAndSynchronisesSixtySecondsLater) {
    auto log = std::make_shared<UpdateLog>();
    auto proxyLog = std::make_shared<UpdateLog>();
    // Both logs start after the database was created, so the exact comparisons below see the
    // updates of this one card and nothing from the setup.
    m_model->addObserver(log, &UpdateLog::record);
    manager().mainModelProxy()->addObserver(proxyLog, &UpdateLog::record);

    const qint32 itemId = addCard(*m_model, QStringLiteral("Mail"));
    // Delivered before executeTransaction returned, through the proxy as well.
    EXPECT_EQ(log->names(), QStringList{Storage::UpdateName::modelUpdate});
    EXPECT_EQ(proxyLog->names(), QStringList{Storage::UpdateName::modelUpdate});
    EXPECT_EQ(m_model->cardWithId(itemId)->title(), QStringLiteral("Mail"));

    // The save runs now; the synchronisation waits for the clock.
    ASSERT_TRUE(waitUntil([&] {
        const auto file = readFile(QString());
        return file && cardInFile(*file, itemId);
    }));
    // The file is already written here, so the task still counted is the waiting synchronisation.
    EXPECT_TRUE(DatabaseService::instance().hasTasks());
    // 59,000 ms stops one second short of the delay and the later 1,000 ms completes the 60,000.
    // Spinning the event loop in between gives a timer that fires too early the chance to run and
    // be noticed.
    Clock::advance(59'000);
    spinEventLoop(100);
    EXPECT_TRUE(DatabaseService::instance().hasTasks());
    Clock::advance(1'000);
    EXPECT_TRUE(waitUntil([] { return !DatabaseService::instance().hasTasks(); }));
}

TEST_F(ModelTest, TransactionAnsweringNoStillSavesAndPosts) {
    auto log = std::make_shared<UpdateLog>();
    m_model->addObserver(log, &UpdateLog::record);
    // Gives an empty array when the file cannot be opened. The assertion on the first reading is
    // needed because an empty start would differ from any written file and prove nothing.
    const auto fileBytes = [this] {
        QFile file(m_dir.filePath(QStringLiteral("Kestrova.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());

    // An id that names nothing changes nothing but still ends like every transaction.
    const bool result = m_model->executeTransaction([](Model &m) { return m.deleteCardWithId(424242); });
    // executeTransaction hands back what the function answered, here the false of deleteCardWithId
    // for an unknown id. The answer does not decide whether the transaction posts and saves.
    EXPECT_FALSE(result);
    EXPECT_EQ(log->names(), QStringList{Storage::UpdateName::modelUpdate});
    EXPECT_FALSE(m_model->isInTransaction());
    // Every save encrypts afresh, so a written file differs.
    EXPECT_TRUE(waitUntil([&] { return fileBytes() != before; }));
}

TEST_F(ModelTest, AFailedSaveIsReportedAndTheCardWaitsInMemoryForTheNextSave) {
    auto log = std::make_shared<UpdateLog>();
    auto proxyLog = std::make_shared<UpdateLog>();
    // Save results are posted by the DatabaseModel, not by the Model, so this log watches
    // m_database.
    m_database->addObserver(log, &UpdateLog::record);
    // The program alerts through the proxy of the main database.
    manager().mainDatabaseModelProxy()->addObserver(proxyLog, &UpdateLog::record);
    // A non-empty folder in the file's place: the rename of every save fails, as on a full disk.
    const QString path = m_dir.filePath(QStringLiteral("Kestrova.db"));
    // The file has to go first, since a folder cannot be created under a name that a file holds.
    // The inner folder matters too: an empty folder might be replaced by a rename, a filled one is
    // not.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocker")));

    const qint32 itemId = addCard(*m_model, QStringLiteral("Mail"));
    // Read after the card was added, so the number covers that card's save. If it is 5,
    // failedRequestCount must reach 5 while savedRequestCount stays below 5.
    const quint64 request = m_database->saveRequestCount();
    ASSERT_TRUE(waitUntil([&] { return log->names().contains(Storage::UpdateName::saveDatabaseFail); }));
    // The failure counts for the save that the card asked for; nothing reached the file.
    EXPECT_TRUE(waitUntil([&] { return m_database->failedRequestCount() >= request; }));
    EXPECT_LT(m_database->savedRequestCount(), request);
    const Update failure = log->updates().at(log->names().indexOf(Storage::UpdateName::saveDatabaseFail));
    // any_cast throws when the update carries another type, so this line also checks that the
    // failure travels with an Error.
    const Error error = std::any_cast<Error>(failure.object);
    EXPECT_EQ(error.domain, Storage::errorDomain);
    EXPECT_EQ(error.code, Storage::ErrorCode::WriteFailed);
    EXPECT_EQ(m_database->lastSaveError().code, Storage::ErrorCode::WriteFailed);
    EXPECT_TRUE(waitUntil([&] { return proxyLog->names().contains(Storage::UpdateName::saveDatabaseFail); }));
    EXPECT_TRUE(m_model->cardWithId(itemId));
    // The database's own name has no underscore, so the pattern leaves it out and matches just
    // names such as a part, an underscore and another part before the ending.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*_*.db")}, QDir::Files), QStringList())
        << "a failed save leaves no temporary file";

    // With the folder gone the next save can put its file in place. No card is edited again, so
    // the card can reach the file only from memory.
    ASSERT_TRUE(QDir(path).removeRecursively());
    m_database->saveDatabase();
    finishAllTasks();
    const auto file = readFile(QString());
    ASSERT_TRUE(file);
    EXPECT_TRUE(cardInFile(*file, itemId));
    EXPECT_TRUE(m_database->lastSaveError().isNull());
    // One successful save catches up with the requests that failed before it, because it writes
    // the whole current state. It also clears the last error.
    EXPECT_EQ(m_database->savedRequestCount(), m_database->saveRequestCount());
    EXPECT_TRUE(waitUntil([&] { return log->names().contains(Storage::UpdateName::saveDatabaseCompletion); }));
}

TEST_F(ModelTest, DeletingTwiceTrashesThenLeavesAGhost) {
    const qint32 itemId = addCard(*m_model, QStringLiteral("Bank"));
    const qint64 stamp = m_model->cardWithId(itemId)->timeStamp();
    // Moves the deletion to a later time than the creation, so the stamp comparison can tell
    // whether deleting renewed the stamp.
    Clock::advance(1000);

    ASSERT_TRUE(m_model->executeTransaction([&](Model &m) { return m.deleteCardWithId(itemId); }));
    const XCardPtr trashed = m_model->cardWithId(itemId);
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(trashed->isDeleted());
    EXPECT_GT(trashed->timeStamp(), stamp);

    // The first deletion kept the card and marked it deleted. The second takes it out of the
    // model, and the file then holds a ghost under the same id instead of the card.
    ASSERT_TRUE(m_model->executeTransaction([&](Model &m) { return m.deleteCardWithId(itemId); }));
    EXPECT_FALSE(m_model->cardWithId(itemId));
    finishAllTasks();
    const auto file = readFile(QString());
    ASSERT_TRUE(file);
    EXPECT_FALSE(cardInFile(*file, itemId));
    EXPECT_TRUE(ghostInFile(*file, itemId));

    // The ghost keeps the id in use, so a reload still knows it.
    m_database->unloadDatabase();
    // finishAllTasks above made sure the ghost was written, otherwise this reload could read a
    // file from before the deletion.
    m_database->loadDatabaseWithPassword(password, false);
    spinEventLoop(50);
    EXPECT_FALSE(m_model->cardWithId(itemId));
}

TEST_F(ModelTest, NewIdsAreInRangeAndUnused) {
    QSet<qint32> used;
    for (const XCardPtr &card : m_model->cards())
        used << card->itemId();
    for (const XLabelPtr &label : m_model->labels())
        used << label->itemId();
    // Drawing an id does not reserve it, so two draws may be equal. The loop checks the range,
    // 1000 up to 0x7ffffffe, and that no draw hits an id held by a card or label.
    for (int i = 0; i < 20000; ++i) {
        const qint32 itemId = m_model->freeItemId();
        ASSERT_GE(itemId, 1000);
        ASSERT_LT(itemId, 0x7fffffff);
        ASSERT_FALSE(used.contains(itemId));
    }
    // A card without id gets one of them; its first stamp is the moment it got it.
    const qint32 itemId = addCard(*m_model, QStringLiteral("New"));
    EXPECT_GE(itemId, 1000);
    EXPECT_FALSE(used.contains(itemId));
    EXPECT_EQ(m_model->cardWithId(itemId)->firstStamp(), Clock::nowMs());
}

TEST_F(ModelTest, LabelCountsSkipTrashArchiveAndTemplatesAndOutliveTheLabel) {
    qint32 labelId = 0;
    m_model->executeTransaction([&](Model &m) {
        labelId = m.addLabelWithName(QStringLiteral("Work"), QStringLiteral("blue"), false);
        return true;
    });
    const qint32 live = addCard(*m_model, QStringLiteral("Live"), {labelId});
    const qint32 trashed = addCard(*m_model, QStringLiteral("Trashed"), {labelId});
    const qint32 archived = addCard(*m_model, QStringLiteral("Archived"), {labelId});
    EXPECT_EQ(m_model->cardCountForLabelId(labelId), 3);

    m_model->executeTransaction([&](Model &m) {
        m.deleteCardWithId(trashed);
        // Archiving takes a card out of the trash.
        m.deleteCardWithId(archived);
        m.archiveCardWithId(archived);
        // The template is stored beside the card, which stays an ordinary one. Of the three cards
        // counted before, the trashed and the archived one drop out and the template adds nothing,
        // which leaves 1.
        m.saveCardAsTemplate(*m.cardWithId(live), QStringLiteral("Pattern"));
        return true;
    });
    EXPECT_FALSE(m_model->cardWithId(archived)->isDeleted());
    EXPECT_TRUE(m_model->cardWithId(archived)->isArchived());
    EXPECT_EQ(m_model->cardCountForLabelId(labelId), 1);

    // Deleting the label leaves its id on the card. The names come out empty because no label
    // answers to the id, while the count by id stays at 1.
    m_model->executeTransaction([&](Model &m) { return m.deleteLabelWithId(labelId); });
    EXPECT_FALSE(m_model->labelWithId(labelId));
    EXPECT_TRUE(m_model->cardLabelNames(*m_model->cardWithId(live)).isEmpty());
    EXPECT_EQ(m_model->cardCountForLabelId(labelId), 1);
}

// Counts follow each change instead of a recount per transaction: they must equal a recount.
TEST_F(ModelTest, LabelCountsKeptAcrossEditsEqualAFullRecount) {
    qint32 a = 0;
    qint32 b = 0;
    m_model->executeTransaction([&](Model &m) {
        a = m.addLabelWithName(QStringLiteral("A"), QString(), false);
        b = m.addLabelWithName(QStringLiteral("B"), QString(), false);
        return true;
    });
    QList<qint32> cards;
    // Even cards carry label a twice and odd cards carry a and b once each. A repeated id counts
    // twice, so the start is 3 * 2 + 3 = 9 for a and 3 for b.
    for (int i = 0; i < 6; ++i)
        cards << addCard(*m_model, QStringLiteral("Card %1").arg(i), i % 2 ? QList<qint32>{a, b} : QList<qint32>{a, a});
    // For a: 9, less 2 for card 0, less 1 for card 1, less 2 for card 2, plus 1 for the copy of
    // card 5, gives 5. For b: 3 + 1 - 1 + 1 = 4. The second deletion of card 2 must not subtract
    // again, and the archive and restore round trips must cancel out.
    m_model->executeTransaction([&](Model &m) {
        m.setCardWithIdLabelIds(cards[0], {b});
        m.deleteCardWithId(cards[1]);
        m.deleteCardWithId(cards[2]);
        m.deleteCardWithId(cards[2]); // now a ghost
        m.archiveCardWithId(cards[3]);
        m.unarchiveCardWithId(cards[3]);
        m.deleteCardWithId(cards[4]);
        m.restoreCardWithId(cards[4]);
        m.duplicateCard(*m.cardWithId(cards[5]));
        m.setCardWithIdHasStar(cards[5], true);
        return true;
    });
    const qint64 kept[] = {m_model->cardCountForLabelId(a), m_model->cardCountForLabelId(b)};
    EXPECT_EQ(kept[0], 1 + 2 + 1 + 1); // cards 3, 4 (twice), 5 and its copy
    EXPECT_EQ(kept[1], 1 + 1 + 1 + 1); // cards 0, 3, 5 and the copy
    // Card 3 takes one from each label as it enters the trash. Emptying the trash must then
    // subtract nothing more, since trashed cards had already left the counts.
    m_model->executeTransaction([&](Model &m) {
        m.deleteCardWithId(cards[3]);
        m.emptyTrash();
        return true;
    });
    // Copied before updateModel, which replaces the running counts with fresh ones.
    const qint64 afterTrash[] = {m_model->cardCountForLabelId(a), m_model->cardCountForLabelId(b)};
    m_model->updateModel(); // counts everything afresh
    EXPECT_EQ(afterTrash[0], m_model->cardCountForLabelId(a));
    EXPECT_EQ(afterTrash[1], m_model->cardCountForLabelId(b));
    EXPECT_EQ(afterTrash[0], kept[0] - 1);
}

TEST_F(ModelTest, RestoringTemplatesMovesAUserCardOffATemplateId) {
    const qint32 templateId = Storage::webLoginTemplateId;
    m_model->executeTransaction([&](Model &m) {
        // Saving under a template's id puts an ordinary card in the template's place, which the
        // assertion after the transaction confirms.
        m.saveCard(XCardBuilder().setItemId(templateId).setTitle(QStringLiteral("Mine")).build());
        return true;
    });
    ASSERT_FALSE(m_model->cardWithId(templateId)->isTemplate());

    m_model->executeTransaction([](Model &m) {
        m.restoreTemplates();
        return true;
    });
    EXPECT_TRUE(m_model->cardWithId(templateId)->isTemplate());
    QList<XCardPtr> mine;
    // The card is searched by title because restoring the templates gave it a new id.
    for (const XCardPtr &card : m_model->cards()) {
        if (card->title() == QStringLiteral("Mine"))
            mine << card;
    }
    ASSERT_EQ(mine.size(), 1);
    EXPECT_GE(mine.first()->itemId(), 1000);

    // A second restore finds every template in place. Comparing whole maps of id and stamp shows a
    // renewed stamp as well as an added or lost card.
    QMap<qint32, qint64> stamps;
    for (const XCardPtr &card : m_model->cards())
        stamps.insert(card->itemId(), card->timeStamp());
    m_model->executeTransaction([](Model &m) {
        m.restoreTemplates();
        return true;
    });
    QMap<qint32, qint64> again;
    for (const XCardPtr &card : m_model->cards())
        again.insert(card->itemId(), card->timeStamp());
    EXPECT_EQ(again, stamps);
}

TEST_F(ModelTest, MergingANoteIntoACardJoinsNotesAndTrashesTheSources) {
    qint32 note = 0;
    qint32 card = 0;
    qint32 third = 0;
    m_model->executeTransaction([&](Model &m) {
        note = m.saveCard(XCardBuilder().setType(XCard::noteType).setNotes(QStringLiteral("first")).build());
        card = m.saveCard(XCardBuilder()
                              .setType(XCard::cardType)
                              .setTitle(QStringLiteral("Titled"))
                              .setNotes(QStringLiteral("second"))
                              .build());
        third = m.saveCard(XCardBuilder().setNotes(QStringLiteral("sec")).build());
        return true;
    });
    qint32 merged = 0;
    m_model->executeTransaction([&](Model &m) {
        // The order of this list is the order of the joined notes. The result is a new card that
        // takes its type and title from the one titled card among the sources.
        merged = m.mergeCards({m.cardWithId(note), m.cardWithId(card), m.cardWithId(third)});
        return true;
    });
    const XCardPtr result = m_model->cardWithId(merged);
    ASSERT_TRUE(result);
    EXPECT_NE(merged, note);
    EXPECT_NE(merged, card);
    EXPECT_EQ(result->type(), XCard::cardType);
    EXPECT_EQ(result->title(), QStringLiteral("Titled"));
    // "sec" is already inside the joined notes.
    EXPECT_EQ(result->notes(), QStringLiteral("first\n---\nsecond"));
    // The sources are in the trash rather than ghosts, so cardWithId still finds them.
    for (qint32 source : {note, card, third})
        EXPECT_TRUE(m_model->cardWithId(source)->isDeleted());
}

TEST_F(ModelTest, WebAccountsLabelIsCreatedOnce) {
    // Clears out labels of this type, so the first call below has to create one and the second has
    // to find it. The calls run outside a transaction of the test.
    m_model->executeTransaction([&](Model &m) {
        for (const XLabelPtr &label : m.labels()) {
            if (label->type() == Storage::webAccountsLabelType)
                m.deleteLabelWithId(label->itemId());
        }
        return true;
    });
    const qint32 first = m_model->webAccountsLabelId();
    const qint32 second = m_model->webAccountsLabelId();
    EXPECT_EQ(first, second);
    EXPECT_GE(first, 1000);
    int count = 0;
    for (const XLabelPtr &label : m_model->labels())
        count += label->type() == Storage::webAccountsLabelType;
    EXPECT_EQ(count, 1);
}

} // namespace
