/*
 * Drives the export from the first question to the written file, with the user's answers scripted.
 * ExportUtils::exportCards asks ScriptedSteps for a password, a format and a file, and the tests
 * check which questions came and in what order. When a path is given, the file is written by a
 * posted task, so finishAllTasks has to run before the file is read. Further tests compare the
 * exported bytes with the card list's order and check the model behind the format choice.
 */
#include "exchange/ExportAsModel.h"
#include "exchange/ExportFlowSteps.h"
#include "exchange/ExportUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "support/ManagerFixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Answers every step as scripted and records what was asked.
class ScriptedSteps : public ExportFlowSteps {
public:
    // Calls done before returning, as the other asking steps do, so m_asked is complete as soon as
    // exportCards returns.
    void askPassword(const QString &, std::function<void(std::optional<QString>)> done) override {
        m_asked << u"password"_qs;
        done(m_password);
    }
    void showAlert(const QString &message, const QString &informativeText) override {
        m_asked << u"alert"_qs;
        m_alert = {message, informativeText};
    }
    void chooseFormat(std::function<void(QString)> done) override {
        m_asked << u"format"_qs;
        done(m_format);
    }
    void chooseFile(const QString &proposedName, std::function<void(QString)> done) override {
        m_asked << u"file"_qs;
        m_proposed = proposedName;
        done(m_path);
    }

    // No value stands for a cancelled password prompt. An empty m_format or m_path likewise stands
    // for a cancelled step.
    std::optional<QString> m_password;
    QString m_format = u"csv"_qs;
    QString m_path;
    QStringList m_asked;
    QString m_proposed;
    std::pair<QString, QString> m_alert;
};

class ExportFlowTest : public ManagerTest {
protected:
    // The settings object is shared by the whole process, so the sorting set by a test would
    // otherwise carry over into the next one.
    void TearDown() override {
        SettingsModel::instance().setIsFavoritesAtTop(false);
        SettingsModel::instance().setSorting(QString());
        ManagerTest::TearDown();
    }

    static qint32 addCard(Model &model, const QString &title, const QString &password, bool star = false,
                          const QString &notes = QString()) {
        // The transaction's function returns a bool, so the id is handed out through this captured
        // variable.
        qint32 itemId = 0;
        model.executeTransaction([&](Model &m) {
            XCardBuilder builder;
            builder.setTitle(title).setHasStar(star).setNotes(notes);
            // The login is the title in lower case, so "Bravo" gets "bravo". An empty password
            // adds no password field at all, which is what keeps such a card out of the CSV.
            builder.addFieldWithName(u"Login"_qs, title.toLower(), u"login"_qs, u"username"_qs);
            if (!password.isEmpty())
                builder.addFieldWithName(u"Password"_qs, password, u"password"_qs, u"current-password"_qs);
            builder.setAutofill(-1);
            itemId = m.saveCard(builder.scoreAndBuild());
            return true;
        });
        return itemId;
    }

    QByteArray exportWholeDatabase(const QString &ext) {
        auto steps = std::make_shared<ScriptedSteps>();
        steps->m_password = password;
        steps->m_format = ext;
        steps->m_path = m_dir.filePath(u"out."_qs + ext);
        ExportUtils::exportCards(std::nullopt, ExportUtils::databaseWhat, steps);
        // Waits for the posted export; reading earlier could find no file or half of one.
        finishAllTasks();
        QFile file(steps->m_path);
        // A file that can't be opened gives empty bytes, so a failed export shows up as a mismatch
        // in the caller's comparison.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return bytes;
    }
};

} // namespace

TEST_F(ExportFlowTest, PasswordFormatAndFileSteps) {
    const auto main = createMain();
    const qint32 cardId = addCard(*main->model(), u"Only"_qs, u"pw"_qs);
    const XCardPtr card = main->model()->cardWithId(cardId);
    // The proposed name carries the local day, which near midnight can differ from the UTC day.
    const QString today = QDateTime::fromMSecsSinceEpoch(startMs).toLocalTime().date().toString(u"yyyy-MM-dd"_qs);

    // One card: no password; the file name names the database, what and the day.
    auto steps = std::make_shared<ScriptedSteps>();
    ExportUtils::exportCards(QList<XCardPtr>{card}, ExportUtils::cardsWhat, steps);
    EXPECT_EQ(steps->m_asked, (QStringList{u"format"_qs, u"file"_qs}));
    EXPECT_EQ(steps->m_proposed, u"Main database cards "_qs + today + u".csv"_qs);

    struct Case {
        const char *name;
        std::optional<QString> password;
        QString format;
        QStringList asked;
    };
    // The rows stop at successive steps: a cancelled prompt ends the flow silently, a wrong
    // password adds an alert, and an empty format ends it before the file question.
    const QList<Case> cases{
        {"cancelled password", std::nullopt, u"csv"_qs, {u"password"_qs}},
        {"wrong password", u"wrong"_qs, u"csv"_qs, {u"password"_qs, u"alert"_qs}},
        {"cancelled format", password, QString(), {u"password"_qs, u"format"_qs}},
        {"right password", password, u"xml"_qs, {u"password"_qs, u"format"_qs, u"file"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        steps = std::make_shared<ScriptedSteps>();
        steps->m_password = c.password;
        steps->m_format = c.format;
        ExportUtils::exportCards(std::nullopt, ExportUtils::databaseWhat, steps);
        EXPECT_EQ(steps->m_asked, c.asked);
    }
    // Looks at the steps left over from the loop's last pass, so the xml row has to stay last in
    // the table.
    EXPECT_EQ(steps->m_proposed, u"Main database "_qs + today + u".xml"_qs);
    steps = std::make_shared<ScriptedSteps>();
    steps->m_password = u"wrong"_qs;
    ExportUtils::exportCards(std::nullopt, ExportUtils::databaseWhat, steps);
    EXPECT_EQ(steps->m_alert.first, main->displayName());
    EXPECT_EQ(steps->m_alert.second, Strings::localized(u"wrong_password_error"_qs));
    // A cancelled save panel posts nothing.
    finishAllTasks();
    EXPECT_TRUE(QDir(m_dir.path()).entryList({u"*.csv"_qs, u"*.xml"_qs}).isEmpty());
}

TEST_F(ExportFlowTest, WholeDatabaseCsvAndTextFollowTheCardListOrderWithoutTemplatesTrashOrArchive) {
    const auto main = createMain();
    Model &model = *main->model();
    // Titles, star and values are picked to show the rules: mixed case for sorting, a quote, a
    // comma and a line break for CSV quoting, and Charlie without a password.
    addCard(model, u"Bravo"_qs, u"b\"1"_qs);
    addCard(model, u"alpha"_qs, u"a,1"_qs, true, u"line 1\nline 2"_qs);
    addCard(model, u"Charlie"_qs, QString());
    const qint32 trashed = addCard(model, u"Delta"_qs, u"d"_qs);
    const qint32 archived = addCard(model, u"Echo"_qs, u"e"_qs);
    model.executeTransaction([&](Model &m) {
        // Echo is the source of the template, and is then archived itself, so neither of the two
        // may turn up in the output.
        m.saveCardAsTemplate(*m.cardWithId(archived), u"Template"_qs);
        return m.deleteCardWithId(trashed) && m.archiveCardWithId(archived);
    });

    // Descending order alone would put Bravo before alpha; the star moves alpha to the front.
    // Charlie is missing because it has no password.
    SettingsModel::instance().setIsFavoritesAtTop(true);
    SettingsModel::instance().setSorting(u"title_desc"_qs);
    EXPECT_EQ(exportWholeDatabase(u"csv"_qs), QByteArray("\"Title\",\"Login\",\"Password\",\"URL\",\"Notes\",\"OTP\"\n"
                                                         "\"alpha\",\"alpha\",\"a,1\",\"\",\"line 1\nline 2\",\"\"\n"
                                                         "\"Bravo\",\"bravo\",\"b\"\"1\",\"\",\"\",\"\"\n"));

    // Without the favorites rule the order is plainly descending: Charlie, Bravo, alpha. The text
    // format does include Charlie, and writes quotes and commas as they are.
    SettingsModel::instance().setIsFavoritesAtTop(false);
    SettingsModel::instance().setSorting(u"title_desc"_qs);
    const QByteArray dashes(30, '-');
    EXPECT_EQ(exportWholeDatabase(u"txt"_qs), dashes + "\nCharlie\n" + dashes + "\nLogin: charlie\n\n" + dashes +
                                                  "\nBravo\n" + dashes + "\nLogin: bravo\nPassword: b\"1\n\n" + dashes +
                                                  "\nalpha\n" + dashes +
                                                  "\nLogin: alpha\nPassword: a,1\nNOTES\nline 1\nline 2\n\n\n");
}

TEST(ExportAsModel, NothingChosenAtFirstThenOneFormatPerRow) {
    ExportAsModel model;
    EXPECT_FALSE(model.isExportEnabled());
    EXPECT_TRUE(model.ext().isEmpty());
    // Row 3 is past the last format and comes after csv, so it shows that an unknown row clears
    // the earlier choice. Of the three formats, xml is the one that needs no confirmation.
    const QList<std::tuple<int, QString, bool>> rows{
        {0, u"xml"_qs, false}, {1, u"txt"_qs, true}, {2, u"csv"_qs, true}, {3, QString(), false}};
    for (const auto &[row, ext, confirm] : rows) {
        model.setSelectedIndex(row);
        EXPECT_EQ(model.ext(), ext);
        EXPECT_EQ(model.isExportEnabled(), !ext.isEmpty());
        EXPECT_EQ(model.needsConfirmation(), confirm);
    }
}
