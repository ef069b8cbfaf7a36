#pragma once

#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"
#include "storage/CardListModel.h"
#include "storage/LabelListModel.h"

#include <functional>

// The main database created and loaded, its seed cards and labels removed, and the list view models
// over it; helpers put cards and labels in through transactions.
class CardsTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        m_database = createMain();
        m_model = m_database->model();
        SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
        SettingsModel::instance().setIsFavoritesAtTop(false);
        m_model->executeTransaction([](Model &m) {
            for (const XLabelPtr &label : m.labels())
                m.deleteLabelWithId(label->itemId());
            return true;
        });
    }

    void makeViewModels() {
        m_labels = LabelListModel::create();
        m_cards = CardListModel::create(m_labels);
    }

    // Saves a card with a title and whatever the edit adds; answers its id.
    qint32 put(const QString &title, const std::function<void(XCardBuilder &)> &edit = {}) {
        XCardBuilder builder;
        builder.setTitle(title);
        if (edit)
            edit(builder);
        qint32 itemId = 0;
        m_model->executeTransaction([&](Model &m) {
            itemId = m.saveCard(builder.scoreAndBuild());
            return true;
        });
        return itemId;
    }

    qint32 addLabel(const QString &name) {
        qint32 labelId = 0;
        m_model->executeTransaction([&](Model &m) {
            labelId = m.addLabelWithName(name, QString(), false);
            return true;
        });
        return labelId;
    }

    XCardPtr card(qint32 itemId) const { return m_model->cardWithId(itemId); }

    QStringList titles() const {
        QStringList list;
        for (const XCardPtr &c : m_cards->cards().objects())
            list << c->title();
        return list;
    }

    std::shared_ptr<DatabaseModel> m_database;
    std::shared_ptr<Model> m_model;
    std::shared_ptr<LabelListModel> m_labels;
    std::shared_ptr<CardListModel> m_cards;
};
