/*
 * Checks which cards the sidebar's labels select, how they are ordered and searched, and how they
 * are counted. Tests put cards into a model, ask the factory for a label by id, and list that
 * label's cards under the sorting and search settings in force. The settings, recent cards, clock
 * and audit seams are shared state, so tests set what their expectations depend on before they
 * list. The last test compares the combined count of the built-in labels with the count each label
 * finds by itself.
 */
#include "LabelFixture.h"

#include "foundation/PasswordChecks.h"
#include "foundation/StringUtils.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "platform/Clock.h"
#include "storage/BuiltInLabel.h"
#include "storage/MLabelFactory.h"
#include "storage/MLabelList.h"
#include "storage/RecentModel.h"
#include "storage/UserLabel.h"
#include "storage/XCardList.h"

#include <QMap>

namespace {

// Remembers the ids of the cards a test makes, so that expectations can name just those and ignore
// whatever else the model holds.
class SidebarLabelsTest : public LabelTest {
protected:
    void TearDown() override {
        // The seams are static and outlive the test, so verdicts plugged in by one test would
        // otherwise reach the next.
        PasswordChecks::compromisedCheckSeam.plug({});
        PasswordChecks::sameCheckSeam.plug({});
        LabelTest::TearDown();
    }

    // Titles of the cards the label selects, among the cards this test made.
    QStringList titlesIn(qint32 labelId, const QString &query = QString()) {
        const MLabelPtr label = MLabelFactory::labelWithModel(*m_model, labelId);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the early return below avoids using the null label.
        EXPECT_TRUE(label) << labelId;
        if (!label)
            return {};
        QStringList titles;
        const XCardList list(*m_model, *label, query, nullptr);
        for (const XCardPtr &card : list.objects()) {
            // Filtering keeps the list's own order, so comparing the result checks the sorting as
            // well as the selection.
            if (m_made.contains(card->itemId()))
                titles << card->title();
        }
        return titles;
    }

    qint32 make(const QString &title, const std::function<void(XCardBuilder &)> &edit = {}) {
        const qint32 itemId = put(title, edit);
        m_made << itemId;
        return itemId;
    }

    // In order of creation, which lets a test pick a card by its place in its table.
    QList<qint32> m_made;
};

TEST_F(SidebarLabelsTest, BuiltInLabelsSelectTheirCards) {
    // With favourites at the top, "star" would lead the lists; turning that off makes the expected
    // lists purely alphabetical.
    SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    SettingsModel::instance().setIsFavoritesAtTop(false);
    make(QStringLiteral("live"));
    make(QStringLiteral("star"), [](XCardBuilder &b) { b.setHasStar(true); });
    // The next four cards carry two states each, to show which state wins. Archived beats starred
    // and deleted beats both starred and template, but an archived template is still listed under
    // templates and not under archived.
    make(QStringLiteral("archived star"), [](XCardBuilder &b) { b.setHasStar(true).setIsArchived(true); });
    make(QStringLiteral("deleted star"), [](XCardBuilder &b) { b.setHasStar(true).setIsDeleted(true); });
    make(QStringLiteral("deleted template"), [](XCardBuilder &b) { b.setIsTemplate(true).setIsDeleted(true); });
    make(QStringLiteral("archived template"), [](XCardBuilder &b) { b.setIsTemplate(true).setIsArchived(true); });
    make(QStringLiteral("note"), [](XCardBuilder &b) { b.setType(XCard::noteType); });
    // The value gives the weak label a password to judge; the same card also serves the passwords
    // label and both audits below.
    make(QStringLiteral("weak"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("123"), QStringLiteral("password"),
                           QStringLiteral("current-password"));
    });
    // Carries all the parts a credit card needs, with the expiry split into month and year.
    make(QStringLiteral("card"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Name"), QStringLiteral("A B"), QStringLiteral("text"),
                           QStringLiteral("cc-name"))
            .addFieldWithName(QStringLiteral("Number"), QStringLiteral("4111111111111111"), QStringLiteral("text"),
                              QStringLiteral("cc-number"))
            .addFieldWithName(QStringLiteral("Month"), QStringLiteral("12"), QStringLiteral("text"),
                              QStringLiteral("cc-exp-month"))
            .addFieldWithName(QStringLiteral("Year"), QStringLiteral("2030"), QStringLiteral("text"),
                              QStringLiteral("cc-exp-year"));
    });
    // No year: not a credit card.
    make(QStringLiteral("half card"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Name"), QStringLiteral("A B"), QStringLiteral("text"),
                           QStringLiteral("cc-name"))
            .addFieldWithName(QStringLiteral("Number"), QStringLiteral("4111111111111111"), QStringLiteral("text"),
                              QStringLiteral("cc-number"))
            .addFieldWithName(QStringLiteral("Month"), QStringLiteral("12"), QStringLiteral("text"),
                              QStringLiteral("cc-exp-month"));
    });
    // Has no autofill token, so the field type alone must make it a one-time password.
    make(QStringLiteral("otp"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Code"), QStringLiteral("JBSWY3DPEHPK3PXP"),
                           QStringLiteral("one_time_password"));
    });
    make(QStringLiteral("watched"), [](XCardBuilder &b) { b.setAtWatch(true); });
    // A date this far back stays expired whenever the test runs.
    make(QStringLiteral("expired"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Expires"), QStringLiteral("3/2015"), QStringLiteral("expiry"));
    });
    make(QStringLiteral("image"), [](XCardBuilder &b) { b.addImage(QByteArray("png")); });
    make(QStringLiteral("file"), [](XCardBuilder &b) { b.addFileWithName(QStringLiteral("a.txt"), "abc"); });
    // The seam takes a function that returns the check, so the plug has two lambdas, one inside
    // the other. Plain title comparisons stand in for the audits, which makes their verdicts known
    // in advance.
    PasswordChecks::compromisedCheckSeam.plug([] { return [](const XCard &c) { return c.title() == u"weak"; }; });
    PasswordChecks::sameCheckSeam.plug(
        [] { return [](const XCard &c) { return c.title() == u"weak" || c.title() == u"star"; }; });

    // The eleven cards that are not archived, deleted or templates, in title order.
    const QStringList active = {QStringLiteral("card"),      QStringLiteral("expired"), QStringLiteral("file"),
                                QStringLiteral("half card"), QStringLiteral("image"),   QStringLiteral("live"),
                                QStringLiteral("note"),      QStringLiteral("otp"),     QStringLiteral("star"),
                                QStringLiteral("watched"),   QStringLiteral("weak")};
    // Note that "star" appears under samePasswords although it has no password field: that label
    // takes the audit's verdict as it is, while the passwords label looks for the field.
    const QMap<qint32, QStringList> expected = {
        {LabelId::allCards, active},
        {LabelId::templates, {QStringLiteral("archived template")}},
        {LabelId::trash, {QStringLiteral("deleted star"), QStringLiteral("deleted template")}},
        {LabelId::favorites, {QStringLiteral("star")}},
        {LabelId::weakPasswords, {QStringLiteral("weak")}},
        {LabelId::samePasswords, {QStringLiteral("star"), QStringLiteral("weak")}},
        {LabelId::expired, {QStringLiteral("expired")}},
        {LabelId::watch, {QStringLiteral("watched")}},
        {LabelId::archived, {QStringLiteral("archived star")}},
        {LabelId::compromisedPasswords, {QStringLiteral("weak")}},
        {LabelId::notes, {QStringLiteral("note")}},
        {LabelId::images, {QStringLiteral("image")}},
        {LabelId::files, {QStringLiteral("file")}},
        {LabelId::passwords, {QStringLiteral("weak")}},
        {LabelId::creditCards, {QStringLiteral("card")}},
        {LabelId::totp, {QStringLiteral("otp")}},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(titlesIn(it.key()), it.value()) << "label " << it.key();
}

TEST_F(SidebarLabelsTest, RecentLabelListsTheMostRecentFirst) {
    const qint32 a = make(QStringLiteral("a"));
    const qint32 b = make(QStringLiteral("b"));
    make(QStringLiteral("c"));
    RecentModel &recents = RecentModel::instance();
    // Card "c" is never added to the recent cards, so it must stay out of the list.
    recents.addRecentCardId(a, QStringLiteral("cards"), 15);
    recents.addRecentCardId(b, QStringLiteral("cards"), 15);
    EXPECT_EQ(titlesIn(LabelId::recent), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Adding a card again moves it to the front and must not list it twice.
    recents.addRecentCardId(a, QStringLiteral("cards"), 15);
    EXPECT_EQ(titlesIn(LabelId::recent), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(SidebarLabelsTest, FactoryKnowsBuiltInAndUserIds) {
    // Three kinds of unknown id: a gap among the negative built-in ids, zero, and a positive id
    // that no user label has.
    for (qint32 labelId : {-4, 0, 12345})
        EXPECT_FALSE(MLabelFactory::labelWithModel(*m_model, labelId)) << labelId;
    // These four do not appear in the default sidebar order tested further down, but the factory
    // must still make them.
    for (qint32 labelId : {-10, -15, -16, -17})
        EXPECT_TRUE(MLabelFactory::labelWithModel(*m_model, labelId)) << labelId;
    const qint32 work = addLabel(QStringLiteral("Work"));
    const MLabelPtr label = MLabelFactory::labelWithModel(*m_model, work);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->name(), QStringLiteral("Work"));
    EXPECT_EQ(label->groupId(), QStringLiteral("labels"));
    EXPECT_FALSE(label->isMeta());
    // Trash is a meta label while a user label is not, and the group id separates user labels from
    // built-in ones.
    EXPECT_TRUE(MLabelFactory::labelWithModel(*m_model, LabelId::trash)->isMeta());
    EXPECT_EQ(MLabelFactory::labelWithModel(*m_model, LabelId::favorites)->groupId(), QStringLiteral("kestrova"));
}

TEST_F(SidebarLabelsTest, UserLabelsCountTheirActiveCardsAndCompareByCount) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    make(QStringLiteral("one"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    make(QStringLiteral("two"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    // Deleted cards keep their label but must not be counted, so the expected count is 2 and not
    // 3.
    make(QStringLiteral("gone"), [&](XCardBuilder &b) { b.addLabelWithId(work).setIsDeleted(true); });
    // Kept across the later edit to serve as the old state in the comparison.
    const MLabelPtr before = MLabelFactory::labelWithModel(*m_model, work);
    EXPECT_EQ(before->cardCount(), 2);
    EXPECT_EQ(titlesIn(work), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(before->isEqual(*MLabelFactory::labelWithModel(*m_model, work)));
    make(QStringLiteral("three"), [&](XCardBuilder &b) { b.addLabelWithId(work); });
    // The older object still stands for two cards and the new one for three, so the labels differ
    // although id and name are the same. If the count were left out of the comparison, a changed
    // number would go unnoticed.
    EXPECT_FALSE(before->isEqual(*MLabelFactory::labelWithModel(*m_model, work)));
}

TEST_F(SidebarLabelsTest, UserLabelColourAndIcon) {
    const qint32 plain = addLabel(QStringLiteral("Plain"));
    const qint32 blue = addLabel(QStringLiteral("Blue"), false, QStringLiteral("blue"));
    const auto plainLabel = MLabelFactory::labelWithModel(*m_model, plain);
    EXPECT_EQ(plainLabel->icon(), QStringLiteral("label"));
    // A label without a colour reports none rather than a default, and the icon tells the two
    // cases apart: the outline without a colour, the filled one with it.
    EXPECT_FALSE(plainLabel->color());
    const auto blueLabel = MLabelFactory::labelWithModel(*m_model, blue);
    EXPECT_EQ(blueLabel->icon(), QStringLiteral("label_fill"));
    // The colour is stored by name and must resolve to exactly this shade.
    EXPECT_EQ(blueLabel->color(), QColor(0x43, 0x85, 0xf5));
}

TEST_F(SidebarLabelsTest, OrderPutsFavouritesFirstThenBySetting) {
    make(QStringLiteral("small starred"), [](XCardBuilder &b) { b.setHasStar(true); });
    // Notes of 500 and 50 characters set the sizes clearly apart; the starred card has none and is
    // the smallest.
    make(QStringLiteral("large"), [](XCardBuilder &b) { b.setNotes(QString(500, u'x')); });
    make(QStringLiteral("medium"), [](XCardBuilder &b) { b.setNotes(QString(50, u'x')); });
    SettingsModel &settings = SettingsModel::instance();
    settings.setSorting(QStringLiteral("size_desc"));
    settings.setIsFavoritesAtTop(true);
    // The starred card leads although it is the smallest, so the favourites rule comes before the
    // size rule.
    EXPECT_EQ(titlesIn(LabelId::allCards),
              (QStringList{QStringLiteral("small starred"), QStringLiteral("large"), QStringLiteral("medium")}));
    // With the rule off, the same card falls to the end, where its size puts it.
    settings.setIsFavoritesAtTop(false);
    EXPECT_EQ(titlesIn(LabelId::allCards),
              (QStringList{QStringLiteral("large"), QStringLiteral("medium"), QStringLiteral("small starred")}));
    settings.setSorting(QStringLiteral("title_desc"));
    EXPECT_EQ(titlesIn(LabelId::allCards),
              (QStringList{QStringLiteral("small starred"), QStringLiteral("medium"), QStringLiteral("large")}));
    // An unknown value sorts by title, A to Z, ignoring case.
    settings.setSorting(QStringLiteral("nonsense"));
    make(QStringLiteral("Apple"));
    EXPECT_EQ(titlesIn(LabelId::allCards), (QStringList{QStringLiteral("Apple"), QStringLiteral("large"),
                                                        QStringLiteral("medium"), QStringLiteral("small starred")}));
}

// Lists share the cards sorted once per order, made by a search or by the worker after a refill:
// every edit must reorder them.
TEST_F(SidebarLabelsTest, SharedOrderFollowsEditsAndRefills) {
    // Ascending titles make one rename enough to swap the two cards.
    SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    const qint32 b = make(QStringLiteral("B"));
    make(QStringLiteral("C"));
    EXPECT_EQ(titlesIn(LabelId::allCards), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // Renaming B to D moves it behind C. An order that was kept from the listing above would still
    // show the card first.
    m_model->executeTransaction([&](Model &m) {
        return m.saveCard(XCardBuilder(*m.cardWithId(b)).setTitle(QStringLiteral("D")).build()) != 0;
    });
    EXPECT_EQ(titlesIn(LabelId::allCards), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    // A search filters the shared order, so it must see the new title too.
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("d")), QStringList{QStringLiteral("D")});

    m_model->updateModel();
    // Listed straight after the refill, when the worker may not have finished; the result must be
    // the same with or without its prepared order.
    EXPECT_EQ(titlesIn(LabelId::allCards), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
    // From here on the worker's order is known to exist, so the next edit has to replace a
    // prepared order and not just a missing one.
    ASSERT_TRUE(waitUntil([&] { return m_model->isPreparedForSearch(); }));
    m_model->executeTransaction([&](Model &m) { return m.setCardWithIdHasStar(b, true); });
    // The star has an effect on the order only under this setting; D then comes before C in spite
    // of its title.
    SettingsModel::instance().setIsFavoritesAtTop(true);
    EXPECT_EQ(titlesIn(LabelId::allCards), (QStringList{QStringLiteral("D"), QStringLiteral("C")}));
}

TEST_F(SidebarLabelsTest, SearchWordsFilterIgnoringCaseAndDiacritics) {
    SettingsModel::instance().setSorting(QStringLiteral("title_asc"));
    const qint32 travel = addLabel(QStringLiteral("Voyages"));
    // The accented letters are in the title and in the login, so both places are covered by the
    // unaccented queries below.
    make(QStringLiteral("Café Central"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Login"), QStringLiteral("ZOË"), QStringLiteral("login"));
    });
    make(QStringLiteral("cafe bar"));
    // "Hotel" matches "cafe" just in its password and "voyag" just in its label name, so it shows
    // up only when the matching setting is on.
    make(QStringLiteral("Hotel"), [&](XCardBuilder &b) {
        b.addLabelWithId(travel).addFieldWithName(QStringLiteral("Password"), QStringLiteral("secretcafe"),
                                                  QStringLiteral("password"));
    });
    // "Hotel" must be missing, which relies on password search being off at this point. With
    // accents ignored, "cafe b" sorts before "cafe c", so "cafe bar" comes first.
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("CAFE")),
              (QStringList{QStringLiteral("cafe bar"), QStringLiteral("Café Central")}));
    // Both words, one in the title and one in a field.
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("  café   zoe ")),
              QStringList{QStringLiteral("Café Central")});
    // A query of blanks has no words and so filters nothing: all three cards remain.
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("   ")).size(), 3);

    SettingsModel &settings = SettingsModel::instance();
    settings.setIsSearchByLabels(true);
    // Part of a word is enough, as "voyag" finds "Voyages".
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("voyag")), QStringList{QStringLiteral("Hotel")});
    settings.setIsSearchByLabels(false);
    EXPECT_TRUE(titlesIn(LabelId::allCards, QStringLiteral("voyag")).isEmpty());
    // Hidden values are searched only when the setting says so.
    settings.setIsSearchPasswords(false);
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("secretcafe")), QStringList());
    settings.setIsSearchPasswords(true);
    EXPECT_EQ(titlesIn(LabelId::allCards, QStringLiteral("secretcafe")), QStringList{QStringLiteral("Hotel")});
}

TEST_F(SidebarLabelsTest, CardListQueriesAndDigest) {
    const qint32 a = make(QStringLiteral("a"));
    const qint32 b = make(QStringLiteral("b"));
    const MLabelPtr all = MLabelFactory::labelWithModel(*m_model, LabelId::allCards);
    const XCardList list(*m_model, *all);
    // An index outside the list gives no card instead of an error, on both sides: -1 lies before
    // the first one and count() is the first index past the last.
    EXPECT_FALSE(list.cardAtIndex(-1));
    EXPECT_FALSE(list.cardAtIndex(list.count()));
    EXPECT_EQ(list.indexOfCardWithId(424242), StringUtils::notFound);
    // Unknown ids are left out of the result, so three ids give two indexes.
    EXPECT_EQ(list.indexesOfCardsWithIds({a, b, 424242}).size(), 2);

    // The arguments are swapped in the comparison, which sorts by descending item id.
    const XCardList reversed(
        *m_model, *all, [](const XCard &x, const XCard &y) { return MLabel::compareLong(y.itemId(), x.itemId()); });
    // The digest must depend on which cards are listed and not on their order, so both lists give
    // the same value.
    EXPECT_EQ(list.MD5Hash(), reversed.MD5Hash());
    const QString before = list.MD5Hash();
    // Moves the clock on, so that the edit cannot share its time with the creation of the card.
    Clock::advance(1000);
    ASSERT_TRUE(m_model->executeTransaction([&](Model &m) { return m.setCardWithIdHasStar(a, true); }));
    const XCardList restamped(*m_model, *all);
    // The same cards are listed as before, so the changed digest comes from the edit to one of
    // them.
    EXPECT_NE(restamped.MD5Hash(), before);
    EXPECT_FALSE(restamped.isEqual(list));
    ASSERT_TRUE(m_model->executeTransaction([&](Model &m) { return m.deleteCardWithId(b); }));
    // Compared with the digest taken after the edit, so that the deletion alone has to account for
    // the difference.
    EXPECT_NE(XCardList(*m_model, *all).MD5Hash(), restamped.MD5Hash());
}

TEST_F(SidebarLabelsTest, SidebarListOrder) {
    // Without the seed document's labels the list holds the fourteen built-in ones.
    for (const XLabelPtr &label : m_model->labels())
        m_model->executeTransaction([&](Model &m) { return m.deleteLabelWithId(label->itemId()); });
    // Kept as a snapshot for the last comparison of the test, after user labels have been added.
    const MLabelList bare(*m_model);
    QList<qint32> ids;
    for (const MLabelPtr &label : bare.objects())
        ids << label->labelId();
    // The order is fixed and does not follow the ids, so it is written out in full.
    EXPECT_EQ(ids, (QList<qint32>{-1, -5, -18, -14, -19, -11, -13, -6, -7, -8, -9, -12, -2, -3}));
    // The watch label can be made by the factory but has no place in this list, so a lookup by id
    // finds nothing even though the id is valid.
    EXPECT_FALSE(bare.labelWithId(LabelId::watch));
    EXPECT_EQ(bare.indexOfLabelWithId(LabelId::watch), StringUtils::notFound);

    const qint32 alpha = addLabel(QStringLiteral("Alpha"));
    // Made with the flag on, unlike the other two. It must then come before "Alpha", although it
    // was added later and its name sorts behind it.
    const qint32 beta = addLabel(QStringLiteral("beta"), true);
    const qint32 alpha2 = addLabel(QStringLiteral("alpha2"));
    const MLabelList list(*m_model);
    // Fourteen built-in labels and three user labels make 17.
    EXPECT_EQ(list.count(), 17);
    // User labels sit inside the built-in ones, not after them: indexes 0 to 5 hold -1 to -11 in
    // the order above, 6 to 8 the user labels, and -13 follows at index 9.
    EXPECT_EQ(list.labelAtIndex(6)->labelId(), beta);
    EXPECT_EQ(list.labelAtIndex(7)->labelId(), alpha);
    EXPECT_EQ(list.labelAtIndex(8)->labelId(), alpha2);
    // Two lists made from an unchanged model are equal even though they hold separate label
    // objects.
    EXPECT_TRUE(list.isEqual(MLabelList(*m_model)));
    EXPECT_FALSE(list.isEqual(bare));
}

// The sidebar counts every built-in label in one walk over the cards; each count must be the one
// the label finds by itself, for every rule of the table and the audits' verdicts.
TEST_F(SidebarLabelsTest, OneWalkCountsWhatEachLabelCounts) {
    // The score is optional because its meaning depends on the field: the passwords below use a
    // small strength number, the expiries a time in milliseconds. Passing it in fixes both, so the
    // results rest neither on a strength estimate nor on reading a date from text.
    const auto field = [](const QString &type, const QString &value, const QString &autofill = QString(),
                          std::optional<qint64> score = std::nullopt, const QString &name = QStringLiteral("F")) {
        XFieldBuilder builder;
        builder.setName(name).setType(type).setValue(value);
        if (!autofill.isEmpty())
            builder.setAutofill(autofill);
        if (score)
            builder.setScore(*score, value);
        return builder.build();
    };
    // One day in milliseconds: 24 × 3600 × 1000.
    const qint64 day = 86'400'000;
    // Read once, so that all expiry times in the table are measured from the same moment.
    const qint64 now = Clock::nowMs();
    using Edit = std::function<void(XCardBuilder &)>;
    // Turns a list of fields into an edit that adds them and then applies any further change. The
    // fields are copied into a QList because the array behind an initializer list is gone before
    // the edit runs.
    const auto with = [](std::initializer_list<XFieldPtr> fields, const Edit &more = {}) {
        return Edit([fields = QList<XFieldPtr>(fields), more](XCardBuilder &b) {
            for (const XFieldPtr &f : fields)
                b.addField(*f);
            if (more)
                more(b);
        });
    };
    const QString pw = QStringLiteral("password");
    const QString current = QStringLiteral("current-password");
    // The rows come in near pairs, so that each rule has a card just inside it and one just
    // outside: a score of 1 against 4, a value against an empty one, a whole credit card against a
    // half one, "Expiry date" against "Birthday".
    const QList<std::pair<QString, Edit>> cards = {
        {QStringLiteral("plain"), {}},
        {QStringLiteral("star"), [](XCardBuilder &b) { b.setHasStar(true); }},
        {QStringLiteral("archived star"), [](XCardBuilder &b) { b.setHasStar(true).setIsArchived(true); }},
        {QStringLiteral("deleted"), [](XCardBuilder &b) { b.setIsDeleted(true); }},
        {QStringLiteral("deleted archived"), [](XCardBuilder &b) { b.setIsDeleted(true).setIsArchived(true); }},
        {QStringLiteral("template"), [](XCardBuilder &b) { b.setIsTemplate(true); }},
        {QStringLiteral("archived template"), [](XCardBuilder &b) { b.setIsTemplate(true).setIsArchived(true); }},
        {QStringLiteral("deleted template"), [](XCardBuilder &b) { b.setIsTemplate(true).setIsDeleted(true); }},
        {QStringLiteral("note"), [](XCardBuilder &b) { b.setType(XCard::noteType); }},
        {QStringLiteral("watched"), [](XCardBuilder &b) { b.setAtWatch(true); }},
        {QStringLiteral("image"), [](XCardBuilder &b) { b.addImage(QByteArray("png")); }},
        {QStringLiteral("file"), [](XCardBuilder &b) { b.addFileWithName(QStringLiteral("a.txt"), "abc"); }},
        {QStringLiteral("weak 0"), with({field(pw, QStringLiteral("a1"), current, 0)})},
        {QStringLiteral("weak 1"), with({field(pw, QStringLiteral("b2"), QString(), 1)})},
        {QStringLiteral("strong"), with({field(pw, QStringLiteral("c3"), current, 4)})},
        {QStringLiteral("empty password"), with({field(pw, QString(), current, 0)})},
        {QStringLiteral("archived weak"),
         with({field(pw, QStringLiteral("d4"), current, 0)}, [](XCardBuilder &b) { b.setIsArchived(true); })},
        {QStringLiteral("otp by token"),
         with({field(QStringLiteral("text"), QStringLiteral("JBSW"), QStringLiteral("one-time-code"))})},
        {QStringLiteral("otp by type"), with({field(QStringLiteral("one_time_password"), QStringLiteral("JBSW"))})},
        {QStringLiteral("empty otp"), with({field(QStringLiteral("one_time_password"), QString())})},
        {QStringLiteral("card"),
         with({field(QStringLiteral("text"), QStringLiteral("A B"), QStringLiteral("cc-name")),
               field(QStringLiteral("text"), QStringLiteral("4111"), QStringLiteral("cc-number")),
               field(QStringLiteral("text"), QStringLiteral("12/30"), QStringLiteral("cc-exp"))})},
        {QStringLiteral("card by halves"),
         with({field(QStringLiteral("text"), QStringLiteral("A B"), QStringLiteral("cc-name")),
               field(QStringLiteral("text"), QStringLiteral("4111"), QStringLiteral("cc-number")),
               field(QStringLiteral("text"), QStringLiteral("12"), QStringLiteral("cc-exp-month")),
               field(QStringLiteral("text"), QStringLiteral("2030"), QStringLiteral("cc-exp-year"))})},
        {QStringLiteral("half card"),
         with({field(QStringLiteral("text"), QStringLiteral("A B"), QStringLiteral("cc-name")),
               field(QStringLiteral("text"), QStringLiteral("4111"), QStringLiteral("cc-number")),
               field(QStringLiteral("text"), QStringLiteral("12"), QStringLiteral("cc-exp-month"))})},
        {QStringLiteral("expired"), with({field(QStringLiteral("expiry"), QStringLiteral("x"), QString(), now - day)})},
        {QStringLiteral("expiring"),
         with({field(QStringLiteral("expiry"), QStringLiteral("y"), QString(), now + 10 * day)})},
        {QStringLiteral("later"),
         with({field(QStringLiteral("expiry"), QStringLiteral("z"), QString(), now + 100 * day)})},
        {QStringLiteral("expiry date"), with({field(QStringLiteral("date"), QStringLiteral("w"), QString(),
                                                    now + 5 * day, QStringLiteral("Expiry date"))})},
        {QStringLiteral("other date"), with({field(QStringLiteral("date"), QStringLiteral("v"), QString(),
                                                   now + 5 * day, QStringLiteral("Birthday"))})},
        {QStringLiteral("empty expiry"), with({field(QStringLiteral("expiry"), QString(), QString(), now + 5 * day)})},
        // The first expiry with a value decides: expired here, though a later one is only expiring.
        {QStringLiteral("two expiries"),
         with({field(QStringLiteral("expiry"), QString(), QString(), now + 5 * day),
               field(QStringLiteral("expiry"), QStringLiteral("u"), QString(), now - 2 * day),
               field(QStringLiteral("expiry"), QStringLiteral("t"), QString(), now + 10 * day)})},
    };
    // Cards are made in table order, so m_made.at(3) further down is the fourth row, "deleted".
    for (const auto &[title, edit] : cards)
        make(title, edit);
    RecentModel::instance().addRecentCardId(make(QStringLiteral("recent")), QStringLiteral("cards"), 15);
    RecentModel::instance().addRecentCardId(m_made.at(3), QStringLiteral("cards"), 15); // deleted: not counted
    // The audits' verdicts are asked of every live card, with or without a password.
    PasswordChecks::compromisedCheckSeam.plug([] { return [](const XCard &c) { return c.title().startsWith(u'w'); }; });
    // Also true for cards that are archived, deleted or templates, such as "archived star", so
    // counting must drop those itself and cannot leave it to the check.
    PasswordChecks::sameCheckSeam.plug([] { return [](const XCard &c) { return c.title().contains(u'a'); }; });

    // Taken after the last card, recent entry and seam are in place, so that both ways of counting
    // see the same state.
    const BuiltInLabel::Counts counts = BuiltInLabel::countAll(*m_model);
    const MLabelList sidebar(*m_model);
    for (qint32 labelId = -1; labelId >= -19; --labelId) {
        // The range has gaps, for instance -4, for which the factory returns no label to call.
        if (!BuiltInLabel::isBuiltInId(labelId))
            continue;
        const qint64 own = MLabelFactory::labelWithModel(*m_model, labelId)->cardCount();
        EXPECT_EQ(counts.count(labelId), own) << "label " << labelId;
        // Labels outside the default sidebar give null here and are compared with the combined
        // count alone.
        if (const MLabelPtr listed = sidebar.labelWithId(labelId)) {
            EXPECT_EQ(listed->cardCount(), own) << "label " << labelId;
        }
    }
    // Not trivially equal: the fixture reaches the rules.
    EXPECT_EQ(counts.count(LabelId::weakPasswords), 2);
    // "otp by token" counts through its autofill and "otp by type" through its type; "empty otp"
    // has no value and does not count.
    EXPECT_EQ(counts.count(LabelId::totp), 2);
    // "card" with a combined expiry and "card by halves" with month and year count; "half card"
    // lacks the year.
    EXPECT_EQ(counts.count(LabelId::creditCards), 2);
    // "expired" and "two expiries". The latter skips its empty first field and is decided by the
    // next one, two days past, so its third field never matters.
    EXPECT_EQ(counts.count(LabelId::expired), 2);
    EXPECT_GE(counts.count(LabelId::expiring), 1);
    // Two cards were added to the recent ones, but one of them is deleted.
    EXPECT_EQ(counts.count(LabelId::recent), 1);
    // "deleted", "deleted archived" and "deleted template": deletion outweighs the other states.
    EXPECT_EQ(counts.count(LabelId::trash), 3);
    EXPECT_GT(counts.count(LabelId::samePasswords), 0);
    EXPECT_GT(counts.count(LabelId::compromisedPasswords), 0);

    // Many cards are counted in pieces on several threads: the sums are still each label's own count.
    const int copies = 150;
    // All copies are made in one transaction. Deleted, archived and template cards are copied too,
    // so the large model keeps the mix of rules.
    m_model->executeTransaction([&](Model &m) {
        for (int i = 0; i < copies; ++i) {
            for (const qint32 itemId : m_made)
                m.duplicateCard(*m.cardWithId(itemId));
        }
        return true;
    });
    // The table has 30 rows and "recent" makes 31 cards; with 150 copies of each that is 31 × 151
    // = 4681. Removing rows or lowering the number of copies can bring the total below this limit,
    // and the assertion then says so.
    ASSERT_GT(m_model->cards().size(), 4096);
    const BuiltInLabel::Counts many = BuiltInLabel::countAll(*m_model);
    // The recent label is left out and checked by itself below, since copying a card does not make
    // the copy a recent one.
    for (qint32 labelId = -1; labelId >= -19; --labelId) {
        if (!BuiltInLabel::isBuiltInId(labelId) || labelId == LabelId::recent)
            continue;
        EXPECT_EQ(many.count(labelId), MLabelFactory::labelWithModel(*m_model, labelId)->cardCount())
            << "label " << labelId;
    }
    // "weak 0" and "weak 1" each exist 151 times, so 302 are expected. A piece that is skipped or
    // counted twice would change the sum.
    EXPECT_EQ(many.count(LabelId::weakPasswords), 2 * (copies + 1));
    EXPECT_EQ(many.count(LabelId::recent), 1);
}

} // namespace
