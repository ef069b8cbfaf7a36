/*
 * Stores a database's password as a card in the main database. savePassword() checks its input,
 * looks for the database's card, then updates it or adds a new one. Adding and finding must agree
 * on the card's form: addCardWithPassword() writes the display name into the title and the file
 * name into a field, and findCardWithDatabaseName() compares just these. Each step fetches the
 * main model again and stops when it is not loaded.
 */
#include "mainwindow/ExtraPasswordUtils.h"

#include "foundation/XCardBuilder.h"
#include "foundation/XField.h"
#include "platform/Strings.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseUtils.h"
#include "storage/LocalModel.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"
#include "storage/XCardList.h"
#include "sync/MDatabase.h"

namespace {

// Every card that is not a template, deleted or archived.
constexpr qint32 allCardsLabelId = -1;
const QString cardColor = QStringLiteral("0xffeca402");
const QString cardSymbol = QStringLiteral("safe");

DataSource &mainSource() {
    static const std::shared_ptr<DataSource> source = DataSourceFactory::mainSource();
    return *source;
}

// Null stands both for no main database and for one that is not loaded, so callers need a single
// check.
std::shared_ptr<Model> loadedMainModel() {
    const std::shared_ptr<LocalModel> database = mainSource().databaseModel();
    if (!database || !database->isLoaded())
        return nullptr;
    return mainSource().model();
}

// Field names come from the database string table, while the card's title uses the default lookup.
QString databaseText(const QString &key) {
    return Strings::localized(key, Strings::databaseTable);
}

} // namespace

void ExtraPasswordUtils::savePassword(const std::optional<QString> &password, const QString &databaseName) {
    if (databaseName.isEmpty() || !password || password->isEmpty() || !loadedMainModel())
        return;
    // An id of 0 means no card was found and leads to adding one.
    if (const qint32 cardId = findCardWithDatabaseName(databaseName))
        updatePassword(*password, cardId);
    else
        addCardWithPassword(*password, databaseName);
}

qint32 ExtraPasswordUtils::findCardWithDatabaseName(const QString &databaseName) {
    const std::shared_ptr<Model> model = loadedMainModel();
    if (!model)
        return 0;
    const MLabelPtr label = MLabelFactory::labelWithModel(*model, allCardsLabelId);
    if (!label)
        return 0;
    const QString displayName = MDatabase::displayNameFromName(databaseName);
    const QString fileName = DatabaseUtils::databaseFileNameForName(databaseName);
    const XCardList cards(*model, *label);
    for (qsizetype index = 0; index < cards.count(); ++index) {
        const XCardPtr card = cards.cardAtIndex(index);
        // Containment lets the title carry other text, but it is loose: looking for "Work" also
        // lets "Work 2" through. The exact file name below tells them apart. A card whose title or
        // file name field was edited so that it no longer matches is not found, and the next save
        // adds another.
        if (!card || !card->title().contains(displayName))
            continue;
        for (const XFieldPtr &field : card->fields()) {
            if (field->value() == fileName)
                return card->itemId();
        }
    }
    return 0;
}

void ExtraPasswordUtils::addCardWithPassword(const QString &password, const QString &databaseName) {
    const std::shared_ptr<Model> model = loadedMainModel();
    if (!model)
        return;
    // The two-argument arg() fills both places in one pass, so a display name that itself contains
    // "%2" stays as it is.
    const XCardPtr card =
        XCardBuilder()
            .setTitle(QStringLiteral("%1: %2").arg(Strings::localized(QStringLiteral("database_title")),
                                                   MDatabase::displayNameFromName(databaseName)))
            .setColor(cardColor)
            .setSymbol(cardSymbol)
            .addFieldWithName(databaseText(QStringLiteral("database_name_field")), databaseName, QStringLiteral("text"))
            .addFieldWithName(databaseText(QStringLiteral("file_name_field")),
                              DatabaseUtils::databaseFileNameForName(databaseName), QStringLiteral("text"))
            .addFieldWithName(databaseText(QStringLiteral("password_field")), password, QStringLiteral("password"))
            .setAutofill(0)
            .scoreAndBuild();
    model->executeTransaction([&card](Model &m) { return m.saveCard(card) != 0; });
}

void ExtraPasswordUtils::updatePassword(const QString &password, qint32 cardId) {
    const std::shared_ptr<Model> model = loadedMainModel();
    if (!model)
        return;
    model->executeTransaction([&](Model &m) {
        // Read by id inside the transaction, so the update builds on the card as stored now; a
        // card that is gone ends it without a change.
        const XCardPtr card = m.cardWithId(cardId);
        if (!card)
            return false;
        const XCardPtr updated = XCardBuilder(*card).updatePassword(password).scoreAndBuild();
        // When the rebuilt card equals the stored one, nothing is written and the transaction is
        // told that nothing changed.
        if (updated->isEqual(*card))
            return false;
        m.saveCard(updated);
        return true;
    });
}
