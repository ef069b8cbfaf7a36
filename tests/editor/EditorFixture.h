/*
 * Sets up the ground the editor's tests share: list models made anew for each test, a log of the
 * model's update posts, and empty recent lists. Edit models made here work on the fixture's
 * database and on those same two list models.
 */
#pragma once

#include "storage/LabelFixture.h"

#include "storage/CardListModel.h"
#include "storage/EditCardModel.h"
#include "storage/LabelListModel.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"

// The main database with its own label and card list models, and a count of the card model's
// transactions (each posts one "model_update").
class EditorTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        m_labels = LabelListModel::create();
        m_cards = CardListModel::create(m_labels);
        // Updates posted during the base SetUp are not in the log, so transactions() counts from
        // here on.
        m_model->addObserver(m_modelLog, &UpdateLog::record, Storage::UpdateName::modelUpdate);
        // RecentModel is one shared instance, so entries an earlier test left would otherwise
        // reach this one.
        RecentModel::instance().clearRecentType(Storage::RecentType::cards);
        RecentModel::instance().clearRecentType(Storage::RecentType::templates);
    }

    std::shared_ptr<EditCardModel> editModel() {
        return std::make_shared<EditCardModel>(m_database, m_cards, m_labels);
    }
    int transactions() const { return int(m_modelLog->names().size()); }
    bool isRecentCard(qint32 cardId) {
        return RecentModel::instance().isRecentCardId(cardId, Storage::RecentType::cards);
    }

    std::shared_ptr<LabelListModel> m_labels;
    std::shared_ptr<CardListModel> m_cards;
    std::shared_ptr<UpdateLog> m_modelLog = std::make_shared<UpdateLog>();
};
