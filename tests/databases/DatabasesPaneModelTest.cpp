/*
 * Checks the rules behind the database windows without opening any: the rows and menu commands of
 * the pane, the test of typed names, the card that keeps an extra database's password in the main
 * database, and the state of the sync strip and the cloud list. The models work from the current
 * state of the manager and the settings, so a test changes that state and asks again. Work started
 * by the manager has to be finished before its result is read. Group states and provider ids
 * outlive the objects that set them, so they are put back.
 */
#include "support/ManagerFixture.h"

#include "editor/ManageDatabasesPaneModel.h"
#include "foundation/XField.h"
#include "mainwindow/ExtraPasswordUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "storage/MLabelFactory.h"
#include "storage/XCardList.h"
#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "sync/ConfigureCloudModel.h"
#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"
#include "sync/SyncNames.h"
#include "sync/SyncProgressModel.h"

namespace {

using Command = ManageDatabasesPaneModel::Command;

// Fixture with short ways to create a database and to turn rows and password cards into lists that
// can be compared.
class DatabasesPaneModelTest : public ManagerTest {
protected:
    // The expanded state is not kept in the MGroup object, as a temporary one is enough to change
    // it. Both groups are opened again so that a test which folds them does not hide rows from the
    // next.
    void TearDown() override {
        for (MGroup::Kind kind : {MGroup::Kind::MainDatabase, MGroup::Kind::ExtraDatabases})
            MGroup(kind).setIsExpanded(true);
        ManagerTest::TearDown();
    }

    // The database is looked up only after the tasks have finished. The check is an EXPECT because
    // a fatal ASSERT can be used only in functions that return void.
    std::shared_ptr<DatabaseModel> createExtra(const QString &name, const QString &withPassword = password) {
        EXPECT_TRUE(manager().createExtraDatabaseWithName(name, withPassword));
        finishAllTasks();
        return manager().databaseModelByName(name);
    }

    // Builds the value that menuCommands() takes from the live database, as it is at the time of
    // the call. The database must exist, as the pointer is dereferenced; the empty name gives the
    // main one.
    static std::shared_ptr<const MDatabase> snapshot(const QString &name) {
        return std::make_shared<const MDatabase>(*manager().databaseModelByName(name));
    }

    // Turns the rows into text: a group becomes its id in brackets and a database its bare name.
    // The main database therefore shows as an empty string between the two groups.
    static QStringList rowNames() {
        QStringList names;
        for (const ManageDatabasesPaneModel::Row &row : ManageDatabasesPaneModel::rows()) {
            if (const auto *group = std::get_if<MGroupPtr>(&row))
                names << QStringLiteral("[%1]").arg((*group)->groupId());
            else
                names << std::get<std::shared_ptr<const MDatabase>>(row)->name();
        }
        return names;
    }

    // The password cards in the main database, in the all-cards order: title and the password field's value.
    QList<std::pair<QString, QString>> passwordCards() {
        QList<std::pair<QString, QString>> cards;
        const Model &model = *manager().mainDatabaseModel()->model();
        // The id -1 selects the label for all cards, so the list is not narrowed to one label.
        const XCardList all(model, *MLabelFactory::labelWithModel(model, -1));
        for (qsizetype index = 0; index < all.count(); ++index) {
            const XCardPtr card = all.cardAtIndex(index);
            for (const XFieldPtr &field : card->fields()) {
                // There is one entry per password field, not per card: a card with two such fields
                // would appear twice and one with none not at all.
                if (field->valueType() == QStringLiteral("password"))
                    cards.append({card->title(), field->value()});
            }
        }
        return cards;
    }
};

// Work is created before Home and stays before it, so extra databases are listed in the order they
// were added and not by the alphabet.
TEST_F(DatabasesPaneModelTest, RowsFollowTheGroupsExpandedStateAndTheDatabaseOrder) {
    createMain();
    createExtra(QStringLiteral("Work"));
    createExtra(QStringLiteral("Home"));
    spinEventLoop(20);
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("[_main_database_group]"), QString(),
                                       QStringLiteral("[_extra_databases_group]"), QStringLiteral("Work"),
                                       QStringLiteral("Home")}));

    // Folding a group hides the databases under it but keeps the group's own row, which is needed
    // to open it again.
    MGroup(MGroup::Kind::MainDatabase).setIsExpanded(false);
    MGroup(MGroup::Kind::ExtraDatabases).setIsExpanded(false);
    EXPECT_EQ(rowNames(),
              (QStringList{QStringLiteral("[_main_database_group]"), QStringLiteral("[_extra_databases_group]")}));
}

// The order of the commands is compared as well as the choice. The main database can be neither
// renamed nor deleted. Work is unloaded, so it offers Load, and it lacks ChangePassword and
// ConfigureCloud, which the loaded main database has.
TEST_F(DatabasesPaneModelTest, ActionsMenuOffersWhatAppliesToTheDatabase) {
    createMain();
    createExtra(QStringLiteral("Work"));
    manager().databaseModelByName(QStringLiteral("Work"))->unloadDatabase();

    EXPECT_EQ(ManageDatabasesPaneModel::menuCommands(*snapshot(QString())),
              (QList<Command>{Command::ConfigureCloud, Command::Show, Command::ChangePassword, Command::Backup,
                              Command::Restore}));
    EXPECT_EQ(ManageDatabasesPaneModel::menuCommands(*snapshot(QStringLiteral("Work"))),
              (QList<Command>{Command::Rename, Command::Load, Command::Show, Command::Backup, Command::Restore,
                              Command::Delete}));
}

// The cleaned name comes back even when it is refused. Three spaces trim to the empty name, which
// belongs to the main database, so the answer is "already exists" and not "invalid". The slash is
// invalid, while Cyrillic letters, a space and a digit are accepted.
TEST_F(DatabasesPaneModelTest, TypedNamesAreTrimmedAndCheckedInAnyLetterCase) {
    createMain();
    createExtra(QStringLiteral("Work"));
    // The check returns the key of the message and not its text; no key means that the name can be
    // used.
    const std::optional<QString> taken = QStringLiteral("database_already_exists_error");
    const std::optional<QString> invalid = QStringLiteral("database_name_error");
    const struct {
        QString typed;
        QString name;
        std::optional<QString> errorKey;
    } cases[] = {
        {QStringLiteral("  Home \n"), QStringLiteral("Home"), std::nullopt},
        {QStringLiteral("work"), QStringLiteral("work"), taken},
        {QStringLiteral("   "), QString(), taken},
        {QStringLiteral("Home/Office"), QStringLiteral("Home/Office"), invalid},
        {QStringLiteral("Домашний 2"), QStringLiteral("Домашний 2"), std::nullopt},
    };
    for (const auto &c : cases) {
        const ManageDatabasesPaneModel::NameCheck check = ManageDatabasesPaneModel::checkName(c.typed);
        EXPECT_EQ(check.name, c.name) << c.typed.toStdString();
        EXPECT_EQ(check.errorKey, c.errorKey) << c.typed.toStdString();
    }
}

// "unnamed" blocks the plain word despite its small letter, and "Unnamed 2" blocks the next
// candidate, so the answer is "Unnamed 3". The numbering starts at 2.
TEST_F(DatabasesPaneModelTest, PlaceholderNameSkipsNamesInUseInAnyLetterCase) {
    createMain();
    EXPECT_EQ(ManageDatabasesPaneModel::placeholderName(), QStringLiteral("Unnamed"));
    createExtra(QStringLiteral("unnamed"));
    createExtra(QStringLiteral("Unnamed 2"));
    EXPECT_EQ(ManageDatabasesPaneModel::placeholderName(), QStringLiteral("Unnamed 3"));
}

// Five saves leave one card. The first creates it, the repeated value adds nothing, and "second"
// replaces the value in place.
TEST_F(DatabasesPaneModelTest, ExtraPasswordCardIsCreatedOnceThenUpdated) {
    createMain();
    createExtra(QStringLiteral("Work"));
    const QString title = QStringLiteral("%1: Work").arg(Strings::localized(QStringLiteral("database_title")));

    ExtraPasswordUtils::savePassword(QStringLiteral("first"), QStringLiteral("Work"));
    ExtraPasswordUtils::savePassword(QStringLiteral("first"), QStringLiteral("Work"));
    ExtraPasswordUtils::savePassword(QStringLiteral("second"), QStringLiteral("Work"));
    // The main database and empty passwords keep no card.
    ExtraPasswordUtils::savePassword(QStringLiteral("main"), QString());
    ExtraPasswordUtils::savePassword(QString(), QStringLiteral("Work"));
    finishAllTasks();

    const auto cards = passwordCards();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first(), std::make_pair(title, QStringLiteral("second")));
    // A result of 0 means that no card was found, so it is ruled out before the id is used to
    // fetch the card.
    const qint32 cardId = ExtraPasswordUtils::findCardWithDatabaseName(QStringLiteral("Work"));
    ASSERT_NE(cardId, 0);
    // The second field of the card holds the database's file name, which together with the title
    // identifies the card.
    EXPECT_EQ(manager().mainDatabaseModel()->model()->cardWithId(cardId)->fields().at(1)->value(),
              QStringLiteral("KestrovaWork.db"));
}

// Once the user renames the card, its file name alone no longer makes it a match. The next save
// then creates a new card and leaves the renamed one as it was, hence two cards.
TEST_F(DatabasesPaneModelTest, ExtraPasswordCardNeedsBothTitleAndFileName) {
    createMain();
    createExtra(QStringLiteral("Work"));
    ExtraPasswordUtils::savePassword(QStringLiteral("first"), QStringLiteral("Work"));
    finishAllTasks();
    const qint32 cardId = ExtraPasswordUtils::findCardWithDatabaseName(QStringLiteral("Work"));
    manager().mainDatabaseModel()->model()->executeTransaction([&](Model &m) {
        // The builder starts from the stored card, so only the title changes and the file name
        // stays as it was.
        m.saveCard(XCardBuilder(*m.cardWithId(cardId)).setTitle(QStringLiteral("Office")).build());
        return true;
    });
    EXPECT_EQ(ExtraPasswordUtils::findCardWithDatabaseName(QStringLiteral("Work")), 0);
    ExtraPasswordUtils::savePassword(QStringLiteral("second"), QStringLiteral("Work"));
    finishAllTasks();
    EXPECT_EQ(passwordCards().size(), 2);
}

// The card lives in the main database, so nothing can be written while that one is unloaded. The
// password is dropped and not queued: after the main database is loaded again, there is still no
// card.
TEST_F(DatabasesPaneModelTest, ExtraPasswordIsNotKeptWhileTheMainDatabaseIsLocked) {
    createMain();
    createExtra(QStringLiteral("Work"));
    manager().mainDatabaseModel()->unloadDatabase();
    ExtraPasswordUtils::savePassword(QStringLiteral("first"), QStringLiteral("Work"));
    finishAllTasks();
    manager().mainDatabaseModel()->loadDatabaseWithPassword(password, false);
    finishAllTasks();
    EXPECT_TRUE(passwordCards().isEmpty());
}

TEST_F(DatabasesPaneModelTest, SyncStripShowsProgressErrorsAndInvitesASetUp) {
    auto main = createMain();
    using Mode = SyncProgressModel::Mode;
    // No cloud: the warning that invites a set-up.
    SyncProgressModel::State state = SyncProgressModel::stateFor(*main);
    EXPECT_EQ(state.mode, Mode::Error);
    EXPECT_EQ(state.errorText, Strings::localized(QStringLiteral("warning_title")));

    main->setCloudWithName(SyncNames::Kind::webdav);
    EXPECT_EQ(SyncProgressModel::stateFor(*main).mode, Mode::Error); // never signed in
    main->cloud()->setState(Cloud::Authenticated);
    // Nothing to report: the cloud is signed in, no error is stored and no synchronisation is
    // running.
    EXPECT_EQ(SyncProgressModel::stateFor(*main).mode, Mode::Hidden);

    main->setLastSyncError(SyncNames::ErrorCode::WrongPassword);
    EXPECT_EQ(SyncProgressModel::stateFor(*main).errorText,
              Strings::localized(QStringLiteral("passwords_mismatch_error")));
    main->setLastSyncError(SyncNames::ErrorCode::NoCloudCopy);
    // This error has no text of its own in the strip and gets the general title, unlike the wrong
    // password above.
    EXPECT_EQ(SyncProgressModel::stateFor(*main).errorText, Strings::localized(QStringLiteral("error_title")));
    // A running synchronisation shows over a stored error.
    main->setSyncState(1);
    EXPECT_EQ(SyncProgressModel::stateFor(*main).mode, Mode::Progress);
    // Ends the pretended synchronisation, so the database is not torn down while marked as busy.
    main->setSyncState(0);
}

// The provider ids are removed from the settings first, so the result does not depend on what was
// stored there before.
TEST_F(DatabasesPaneModelTest, CloudRowsMarkTheCurrentKindAndProvidersWithoutAnId) {
    for (const QString &key :
         {SyncNames::Dropbox::appKeySetting, SyncNames::MsGraph::clientIdSetting, SyncNames::GDrive::clientIdKey})
        UserDefaults::standard().removeObject(key);
    auto main = createMain();
    main->setCloudWithName(SyncNames::Kind::webdav);
    ConfigureCloudModel model(main, false);
    const QList<ConfigureCloudModel::Row> rows = model.rows();
    // The six rows are the four providers expected to be unavailable below, then WebDAV at index 4
    // and "none" at index 5.
    ASSERT_EQ(rows.size(), 6);
    QStringList current;
    QStringList unavailable;
    for (const ConfigureCloudModel::Row &row : rows) {
        if (row.isCurrent)
            current << row.name;
        if (!row.isAvailable) {
            unavailable << row.name;
            EXPECT_EQ(row.stateText, ConfigureCloudModel::notConfiguredText(row.name)) << row.name.toStdString();
            EXPECT_FALSE(row.stateText.contains(QStringLiteral(" id"))) << "no developer words";
            // It cannot be picked.
            EXPECT_FALSE(model.selectRow(CloudFactory::cloudIndexForName(row.name))) << row.name.toStdString();
            // A refused choice must leave the current kind untouched, not merely return false.
            EXPECT_EQ(main->cloudName(), SyncNames::Kind::webdav);
        }
    }
    // Both lists are sorted, because this compares which providers are unavailable and not their
    // order.
    unavailable.sort();
    QStringList expected{SyncNames::Kind::dropbox, SyncNames::Kind::gdrive, SyncNames::Kind::msgraph,
                         SyncNames::Kind::icloud};
    expected.sort();
    EXPECT_EQ(unavailable, expected);
    EXPECT_EQ(ConfigureCloudModel::notConfiguredText(SyncNames::Kind::icloud),
              QStringLiteral("Not available on Linux."));
    // With a client id the provider can be chosen; iCloud never.
    UserDefaults::standard().setObject(SyncNames::Dropbox::appKeySetting, QStringLiteral("an-app-key"));
    // rows() works the list out anew on each call, so the new id counts at once, while the list
    // taken earlier keeps its old contents.
    EXPECT_TRUE(model.rows().at(CloudFactory::cloudIndexForName(SyncNames::Kind::dropbox)).isAvailable);
    EXPECT_FALSE(model.rows().at(CloudFactory::cloudIndexForName(SyncNames::Kind::icloud)).isAvailable);
    UserDefaults::standard().removeObject(SyncNames::Dropbox::appKeySetting);
    EXPECT_EQ(current, QStringList{SyncNames::Kind::webdav});
    // WebDAV always offers its re-sign-in button.
    EXPECT_FALSE(rows.at(4).reauthenticateButton.isEmpty());

    // Picking the current row changes nothing; another one switches the kind.
    EXPECT_FALSE(model.selectRow(4));
    // The result tells whether the kind was changed. Index 4 is the WebDAV row already in use and
    // gives false; index 5 switches the database to no cloud and gives true.
    EXPECT_TRUE(model.selectRow(5));
    EXPECT_EQ(main->cloudName(), SyncNames::Kind::none);
    EXPECT_FALSE(ConfigureCloudModel(main, true).showsLastSync(false));
}

} // namespace
