#pragma once

#include <QString>
#include <QtGlobal>

class DatabaseModel;

// A display snapshot of one database for the windows that show or manage databases: every text and
// colour code worked out once when it is made, never changed afterwards. Colour code 1 is drawn in
// the warning (red) colour, any other in the normal text colour.
class MDatabase {
public:
    explicit MDatabase(const DatabaseModel &databaseModel);

    QString name() const { return name_; }
    qint64 size() const { return size_; }
    bool isLoaded() const { return isLoaded_; }
    bool canSync() const { return canSync_; }
    bool isMainDatabase() const { return isMainDatabase_; }
    QString cloudName() const { return cloudName_; }
    QString cloudLogo() const { return cloudLogo_; }
    QString cloudState() const { return cloudState_; }
    qint64 cloudStateColor() const { return cloudStateColor_; }
    QString lastSync() const { return lastSync_; }
    qint64 lastSyncColor() const { return lastSyncColor_; }
    qint64 summaryStateColor() const { return summaryStateColor_; }
    QString summaryState() const { return summaryState_; }
    bool hasSyncError() const { return hasSyncError_; }

    QString displayName() const { return displayNameFromName(name_); }
    // "main_database_name" for the empty name, else the name.
    static QString displayNameFromName(const QString &name);
    // Loaded: the file name and the readable size; otherwise "not_loaded_text".
    QString databaseState() const;
    qint64 databaseStateColor() const { return isLoaded_ ? 0 : 1; }

private:
    QString name_;
    qint64 size_ = 0;
    bool isLoaded_ = false;
    bool canSync_ = false;
    bool isMainDatabase_ = false;
    QString cloudName_;
    QString cloudLogo_;
    QString cloudState_;
    qint64 cloudStateColor_ = 0;
    QString lastSync_;
    qint64 lastSyncColor_ = 0;
    qint64 summaryStateColor_ = 1;
    QString summaryState_;
    bool hasSyncError_ = false;
};
