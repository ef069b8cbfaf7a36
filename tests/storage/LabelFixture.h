#pragma once

#include "support/ManagerFixture.h"

#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"

#include <functional>

// The main database created and loaded, with helpers that put cards and labels through transactions.
class LabelTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        m_database = createMain();
        m_model = m_database->model();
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

    qint32 addLabel(const QString &name, bool pinned = false, const QString &color = QString()) {
        qint32 labelId = 0;
        m_model->executeTransaction([&](Model &m) {
            labelId = m.addLabelWithName(name, color, pinned);
            return true;
        });
        return labelId;
    }

    std::shared_ptr<DatabaseModel> m_database;
    std::shared_ptr<Model> m_model;
};
