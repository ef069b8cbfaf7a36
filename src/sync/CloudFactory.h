#pragma once

#include <QString>
#include <memory>

class Cloud;
class CloudOwner;

// The table of cloud kinds, in the order of the cloud list: "gdrive", "dropbox2", "msgraph", "icloud",
// "webdav", "none". Any other kind name reads as "none".
class CloudFactory {
public:
    // A new account of the kind; an unknown name gives the "none" kind.
    static std::shared_ptr<Cloud> cloudForName(const QString &name, CloudOwner *databaseModel, bool shouldMigrate);

    static qint64 cloudCount();
    // "none" outside the table.
    static QString cloudNameAtIndex(qint64 index);
    // An unknown name or index gives the text "none_cloud".
    static QString cloudTitleForName(const QString &name);
    static QString cloudTitleAtIndex(qint64 index);
    // An unknown name or index gives "none_logo".
    static QString cloudLogoForName(const QString &name);
    static QString cloudLogoAtIndex(qint64 index);
    static bool isNoneCloud(const QString &name);
    // The index of the kind in the table; the "none" row for an unknown name.
    static qint64 cloudIndexForName(const QString &name);
};
