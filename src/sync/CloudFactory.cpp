/*
 * Describes and creates cloud accounts from one static table whose rows hold a name, a title, a
 * logo and a creator function. Lookups by name first become an index through cloudIndexForName();
 * both routes then meet in kindAtIndex(), which picks the row. Unmatched names and out-of-range
 * indexes end at the last row, so "none" has to stay there.
 */
#include "sync/CloudFactory.h"

#include "platform/Strings.h"
#include "sync/DropboxCloud.h"
#include "sync/GDriveCloud.h"
#include "sync/ICloudCloud.h"
#include "sync/MsGraphCloud.h"
#include "sync/NoneCloud.h"
#include "sync/SyncNames.h"
#include "sync/WebDavCloud.h"

#include <QList>
#include <functional>

namespace {

struct CloudKind {
    QString name;
    QString title; // a brand name, or the key of a localised title
    bool localizedTitle;
    QString logo;
    std::function<std::shared_ptr<Cloud>(CloudOwner *, bool)> create;
};

// Wraps the construction of T so that clouds of different classes fit one table column; T needs a
// constructor taking the owner and the migration flag.
template <class T> std::function<std::shared_ptr<Cloud>(CloudOwner *, bool)> creator() {
    return [](CloudOwner *model, bool shouldMigrate) { return std::make_shared<T>(model, shouldMigrate); };
}

// Titles are looked up when asked for: every database model makes its cloud from this table, and
// a program that shows no title (the command-line tool) then reads no string table.
const QList<CloudKind> &kinds() {
    // Row order is the public index: gdrive is 0, webdav 4 and none 5. A new kind goes above the
    // none row and shifts the indexes after it.
    static const QList<CloudKind> table = {
        {SyncNames::Kind::gdrive, QStringLiteral("gdrive_cloud"), true, QStringLiteral("gdrive_logo"),
         creator<GDriveCloud>()},
        {SyncNames::Kind::dropbox, QStringLiteral("Dropbox"), false, QStringLiteral("dropbox_logo"),
         creator<DropboxCloud>()},
        {SyncNames::Kind::msgraph, QStringLiteral("OneDrive"), false, QStringLiteral("msgraph_logo"),
         creator<MsGraphCloud>()},
        {SyncNames::Kind::icloud, QStringLiteral("iCloud"), false, QStringLiteral("icloud_logo"),
         creator<ICloudCloud>()},
        {SyncNames::Kind::webdav, QStringLiteral("webdav_cloud"), true, QStringLiteral("webdav_logo"),
         creator<WebDavCloud>()},
        {SyncNames::Kind::none, QStringLiteral("none_cloud"), true, QStringLiteral("none_logo"),
         [](CloudOwner *model, bool) { return std::make_shared<NoneCloud>(model); }},
    };
    return table;
}

QString titleOf(const CloudKind &kind) {
    return kind.localizedTitle ? Strings::localized(kind.title) : kind.title;
}

const CloudKind &noneKind() {
    return kinds().last();
}

const CloudKind &kindAtIndex(qint64 index) {
    // With six rows, 3 gives the iCloud row, while -1 and 6 give none.
    return index >= 0 && index < kinds().size() ? kinds().at(index) : noneKind();
}

} // namespace

std::shared_ptr<Cloud> CloudFactory::cloudForName(const QString &name, CloudOwner *databaseModel, bool shouldMigrate) {
    return kindAtIndex(cloudIndexForName(name)).create(databaseModel, shouldMigrate);
}

qint64 CloudFactory::cloudCount() {
    return kinds().size();
}

qint64 CloudFactory::cloudIndexForName(const QString &name) {
    for (qsizetype i = 0; i < kinds().size(); ++i) {
        if (kinds().at(i).name == name)
            return i;
    }
    // Six rows give 5, the none row, so the result is always a valid index.
    return kinds().size() - 1;
}

QString CloudFactory::cloudNameAtIndex(qint64 index) {
    return kindAtIndex(index).name;
}

QString CloudFactory::cloudTitleForName(const QString &name) {
    return titleOf(kindAtIndex(cloudIndexForName(name)));
}

QString CloudFactory::cloudTitleAtIndex(qint64 index) {
    return titleOf(kindAtIndex(index));
}

QString CloudFactory::cloudLogoForName(const QString &name) {
    return kindAtIndex(cloudIndexForName(name)).logo;
}

QString CloudFactory::cloudLogoAtIndex(qint64 index) {
    return kindAtIndex(index).logo;
}

bool CloudFactory::isNoneCloud(const QString &name) {
    // Compares the text alone: an unknown name answers false here, although cloudForName() makes a
    // NoneCloud for it.
    return name == SyncNames::Kind::none;
}
