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
    QString title;
    QString logo;
    std::function<std::shared_ptr<Cloud>(CloudOwner *, bool)> create;
};

template <class T> std::function<std::shared_ptr<Cloud>(CloudOwner *, bool)> creator() {
    return [](CloudOwner *model, bool shouldMigrate) { return std::make_shared<T>(model, shouldMigrate); };
}

// Titles are looked up once, when the table is built.
const QList<CloudKind> &kinds() {
    static const QList<CloudKind> table = {
        {SyncNames::Kind::gdrive, Strings::localized(QStringLiteral("gdrive_cloud")), QStringLiteral("gdrive_logo"),
         creator<GDriveCloud>()},
        {SyncNames::Kind::dropbox, QStringLiteral("Dropbox"), QStringLiteral("dropbox_logo"), creator<DropboxCloud>()},
        {SyncNames::Kind::msgraph, QStringLiteral("OneDrive"), QStringLiteral("msgraph_logo"), creator<MsGraphCloud>()},
        {SyncNames::Kind::icloud, QStringLiteral("iCloud"), QStringLiteral("icloud_logo"), creator<ICloudCloud>()},
        {SyncNames::Kind::webdav, Strings::localized(QStringLiteral("webdav_cloud")), QStringLiteral("webdav_logo"),
         creator<WebDavCloud>()},
        {SyncNames::Kind::none, Strings::localized(QStringLiteral("none_cloud")), QStringLiteral("none_logo"),
         [](CloudOwner *model, bool) { return std::make_shared<NoneCloud>(model); }},
    };
    return table;
}

const CloudKind &noneKind() {
    return kinds().last();
}

const CloudKind &kindAtIndex(qint64 index) {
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
    return kinds().size() - 1;
}

QString CloudFactory::cloudNameAtIndex(qint64 index) {
    return kindAtIndex(index).name;
}

QString CloudFactory::cloudTitleForName(const QString &name) {
    return kindAtIndex(cloudIndexForName(name)).title;
}

QString CloudFactory::cloudTitleAtIndex(qint64 index) {
    return kindAtIndex(index).title;
}

QString CloudFactory::cloudLogoForName(const QString &name) {
    return kindAtIndex(cloudIndexForName(name)).logo;
}

QString CloudFactory::cloudLogoAtIndex(qint64 index) {
    return kindAtIndex(index).logo;
}

bool CloudFactory::isNoneCloud(const QString &name) {
    return name == SyncNames::Kind::none;
}
