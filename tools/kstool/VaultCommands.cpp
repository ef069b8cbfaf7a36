#include "VaultSession.h"

#include "exchange/ExchangeConstants.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XField.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

int create(VaultSession &session) {
    if (DatabaseManager::mainDatabaseExists()) {
        err() << "the main database exists already" << Qt::endl;
        return 2;
    }
    session.database().createDatabaseWithPassword(session.password());
    return session.finishSaving(0);
}

// A web login made from the web-login template, as the card editor makes new cards: the
// template's fields filled by their autofill roles.
XCardPtr webLogin(const Model &model, const QString &title, const QString &login, const QString &secret,
                  const QString &website) {
    XCardPtr templ = model.cardWithId(Storage::webLoginTemplateId);
    if (!templ || !templ->isTemplate())
        templ = model.restoreTemplateWithId(Storage::webLoginTemplateId);
    XCardBuilder builder(*templ);
    builder.setItemId(Storage::invalidItemId).setIsTemplate(false).setTitle(title);
    const QList<XFieldPtr> fields = templ->fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString role = fields.at(i)->autofill();
        if (role == QLatin1String("username"))
            builder.setFieldAtIndex(i, login, Clock::nowMs());
        else if (role == QLatin1String("current-password"))
            builder.setFieldAtIndex(i, secret, Clock::nowMs());
        else if (role == QLatin1String("url"))
            builder.setFieldAtIndex(i, website, Clock::nowMs());
    }
    return builder.scoreAndBuild();
}

int addCard(VaultSession &session, QStringList arguments) {
    const QString title = takeOption(arguments, QStringLiteral("--title"));
    const QString login = takeOption(arguments, QStringLiteral("--login"));
    const QString secretFile = takeOption(arguments, QStringLiteral("--secret-file"));
    const QString website = takeOption(arguments, QStringLiteral("--website"));
    if (title.isEmpty() || secretFile.isEmpty() || !arguments.isEmpty())
        return usage(vaultUsage);
    QString secret;
    if (!readSecretFile(secretFile, &secret))
        return 2;
    if (!session.load())
        return VaultSession::finish(2);
    const XCardPtr card = webLogin(session.model(), title, login, secret, website);
    qint32 itemId = Storage::invalidItemId;
    session.model().executeTransaction([&](Model &model) {
        itemId = model.saveCard(card);
        return true;
    });
    const int code = session.finishSaving(0);
    // The id names a card of the file only once the save has put it there.
    if (code == 0)
        out() << itemId << Qt::endl;
    return code;
}

// XCard::login() read in place, for a listing that reads nothing else of the card: the first
// non-empty value of a field whose autofill token is "username".
QString loginOf(const XCard &card) {
    const XElement &element = *card.element();
    const int count = element.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = element.nodeAt(i)->asElement();
        if (!child || !child->hasName(XField::elementName) ||
            child->attribute(XField::autofillAttribute) != QStringView(u"username"))
            continue;
        const QStringView value = child->textView();
        const QString text = value.isNull() ? child->text() : value.toString();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

int list(VaultSession &session, bool all) {
    if (!session.load())
        return VaultSession::finish(2);
    QList<XCardPtr> cards = session.model().cards();
    std::sort(cards.begin(), cards.end(),
              [](const XCardPtr &a, const XCardPtr &b) { return a->itemId() < b->itemId(); });
    // Templates are the patterns new cards are made from, not cards of the user's (unless all are asked for).
    for (const XCardPtr &card : cards) {
        if (!all && (card->isDeleted() || card->isTemplate()))
            continue;
        out() << card->itemId() << '\t' << card->element()->stringValueForAttributeName(XCard::titleAttribute) << '\t'
              << loginOf(*card) << '\n';
    }
    // Loading may re-score and save.
    return session.finishSaving(0);
}

// The card id that is a command's one argument; none for any other arguments.
std::optional<qint32> cardIdArgument(const QStringList &arguments) {
    bool ok = false;
    const qint32 itemId = arguments.size() == 1 ? arguments.first().toInt(&ok) : 0;
    return ok ? std::optional<qint32>(itemId) : std::nullopt;
}

// One card as a check reads it back: what the list and the card view show of it, then its fields in order.
int show(VaultSession &session, const QStringList &arguments) {
    const std::optional<qint32> itemId = cardIdArgument(arguments);
    if (!itemId)
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    const XCardPtr card = session.model().cardWithId(*itemId);
    if (!card) {
        err() << "no card " << *itemId << Qt::endl;
        return VaultSession::finish(2);
    }
    const auto flag = [](bool on) { return on ? "yes" : "no"; };
    out() << "type\t" << card->type() << '\n'
          << "title\t" << card->title() << '\n'
          << "symbol\t" << card->symbol() << '\n'
          << "color\t" << card->color() << '\n'
          << "template\t" << flag(card->isTemplate()) << '\n'
          << "archived\t" << flag(card->isArchived()) << '\n'
          << "deleted\t" << flag(card->isDeleted()) << '\n'
          << "website_icon\t" << card->isUseWebsiteIcon() << '\n'
          << "labels\t" << session.model().cardLabelNames(*card).join(QLatin1Char(',')) << '\n';
    for (const XFieldPtr &field : card->fields())
        out() << "field\t" << field->name() << '\t' << field->type() << '\t' << field->value() << '\n';
    if (card->hasNotes())
        out() << "notes\t" << card->notes().replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    // Loading may re-score and save.
    return session.finishSaving(0);
}

// The wizard's two halves: every file converted into one import document, then, only when all of
// them converted, the merge as the import task on the database's queue.
int importFiles(VaultSession &session, QStringList arguments) {
    const QString formatName = takeOption(arguments, QStringLiteral("--format"));
    if (formatName.isEmpty() || arguments.isEmpty())
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    const std::shared_ptr<XDatabase> document = convertImportFiles(formatName, arguments, {});
    if (!document)
        return VaultSession::finish(2);
    const int cards = countImportedCards(*document);
    session.database().importDatabase(document);
    VaultSession::waitForUpdate(session.database(), {Exchange::UpdateName::importDatabaseCompletion});
    // The count names cards of the file only once the save has put them there.
    const int code = session.finishSaving(0);
    if (code == 0)
        out() << cards << Qt::endl;
    return code;
}

int deleteCard(VaultSession &session, const QStringList &arguments) {
    const std::optional<qint32> itemId = cardIdArgument(arguments);
    if (!itemId)
        return usage(vaultUsage);
    if (!session.load())
        return VaultSession::finish(2);
    // The card list's delete: into the trash first, for good the second time.
    const bool deleted =
        session.model().executeTransaction([&](Model &model) { return model.deleteCardWithId(*itemId); });
    if (!deleted)
        err() << "no card " << *itemId << Qt::endl;
    return session.finishSaving(deleted ? 0 : 2);
}

} // namespace

int runVaultCommand(const QStringList &arguments) {
    QStringList rest = arguments;
    std::optional<VaultSession> session = VaultSession::open(rest);
    if (!session)
        return rest.isEmpty() ? 1 : 2;
    if (rest.isEmpty())
        return usage(vaultUsage);
    const QString command = rest.takeFirst();
    if (command == QLatin1String("create") && rest.isEmpty())
        return create(*session);
    if (command == QLatin1String("add-card"))
        return addCard(*session, rest);
    if (command == QLatin1String("list") && rest.isEmpty())
        return list(*session, false);
    if (command == QLatin1String("list") && rest == QStringList{QStringLiteral("--all")})
        return list(*session, true);
    if (command == QLatin1String("show"))
        return show(*session, rest);
    if (command == QLatin1String("import"))
        return importFiles(*session, rest);
    if (command == QLatin1String("delete-card"))
        return deleteCard(*session, rest);
    if (command == QLatin1String("sync"))
        return runVaultSync(*session, rest);
    return usage(vaultUsage);
}
