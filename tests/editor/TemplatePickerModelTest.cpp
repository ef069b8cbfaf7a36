#include "EditorFixture.h"

#include "editor/EditorNames.h"
#include "editor/TemplatePickerModel.h"

namespace {

class TemplatePickerModelTest : public EditorTest {
protected:
    qint32 putTemplate(const QString &title, qint32 itemId = 0) {
        return put(title, [itemId](XCardBuilder &b) {
            b.setIsTemplate(true);
            if (itemId)
                b.setItemId(itemId);
        });
    }

    static QStringList titles(const TemplatePickerModel &picker) {
        QStringList list;
        for (const XCardPtr &card : picker.templates().objects())
            list << card->title();
        return list;
    }

    // The recent ones among the ids, oldest first.
    static QList<qint32> recentTemplates(const QList<qint32> &ids) {
        QMap<qint64, qint32> byIndex;
        for (qint32 id : ids) {
            const qint64 index = RecentModel::instance().indexOfCardId(id, Storage::RecentType::templates);
            if (index != RecentModel::notFound)
                byIndex.insert(index, id);
        }
        return byIndex.values();
    }
};

TEST_F(TemplatePickerModelTest, RecentTemplatesLeadNewestFirstAndTheFixedOneIsLast) {
    // Only ours: the seed's templates out of the way.
    m_model->executeTransaction([](Model &m) {
        for (qint32 id = 1; id <= 4; ++id)
            m.deleteCardWithId(id);
        return true;
    });
    putTemplate(QStringLiteral("zeta"), EditorTemplates::lastTemplateId);
    const qint32 beta = putTemplate(QStringLiteral("Beta"));
    const qint32 alpha = putTemplate(QStringLiteral("alpha"));
    const qint32 yankee = putTemplate(QStringLiteral("Yankee"));
    TemplatePickerModel picker;
    EXPECT_EQ(titles(picker), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Yankee"),
                                           QStringLiteral("zeta")}));

    // Used: Yankee, then the fixed one, then Beta.
    ASSERT_TRUE(picker.templateDidSelectAtRow(2));
    EXPECT_EQ(picker.templateId(), yankee);
    ASSERT_TRUE(picker.templateDidSelectAtRow(3));
    EXPECT_EQ(picker.templateId(), EditorTemplates::lastTemplateId);
    picker.reset();
    ASSERT_TRUE(picker.templateDidSelectAtRow(titles(picker).indexOf(QStringLiteral("Beta"))));
    picker.reset();
    EXPECT_EQ(titles(picker), (QStringList{QStringLiteral("Beta"), QStringLiteral("Yankee"), QStringLiteral("alpha"),
                                           QStringLiteral("zeta")}));
    EXPECT_TRUE(picker.isRecent(*picker.templates().cardAtIndex(0)));
    EXPECT_FALSE(picker.isRecent(*picker.templates().cardAtIndex(2)));
    Q_UNUSED(alpha);
    Q_UNUSED(beta);

    // No row: nothing chosen, nothing recorded.
    TemplatePickerModel fresh;
    EXPECT_FALSE(fresh.templateDidSelectAtRow(-1));
    EXPECT_FALSE(fresh.templateDidSelectAtRow(99));
    EXPECT_EQ(fresh.templateId(), 0);
}

TEST_F(TemplatePickerModelTest, AtMostFiveRecentTemplatesAndTheNewestAgainChangesNothing) {
    QList<qint32> ids;
    for (int i = 0; i < 6; ++i)
        ids << putTemplate(QStringLiteral("T%1").arg(i));
    TemplatePickerModel picker;
    auto choose = [&](qint32 id) {
        picker.reset();
        for (int row = 0; row < picker.templates().count(); ++row) {
            if (picker.templates().cardAtIndex(row)->itemId() == id)
                return picker.templateDidSelectAtRow(row);
        }
        return false;
    };
    for (qint32 id : ids)
        ASSERT_TRUE(choose(id));
    EXPECT_EQ(recentTemplates(ids), ids.mid(1));
    ASSERT_TRUE(choose(ids.last()));
    EXPECT_EQ(recentTemplates(ids), ids.mid(1));
}

TEST_F(TemplatePickerModelTest, RestoringPutsDeletedSeedTemplatesBack) {
    TemplatePickerModel picker;
    const qsizetype seeded = picker.templates().count();
    ASSERT_GT(seeded, 0);
    m_model->executeTransaction([](Model &m) { return m.deleteCardWithId(Storage::webLoginTemplateId); });
    picker.reset();
    EXPECT_EQ(picker.templates().count(), seeded - 1);
    picker.restoreTemplates();
    EXPECT_EQ(picker.templates().count(), seeded);
    picker.restoreTemplates(); // nothing missing: the same list
    EXPECT_EQ(picker.templates().count(), seeded);
}

} // namespace
