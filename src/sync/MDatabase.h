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

    QString name() const { return m_name; }
    qint64 size() const { return m_size; }
    bool isLoaded() const { return m_isLoaded; }
    bool canSync() const { return m_canSync; }
    bool isMainDatabase() const { return m_isMainDatabase; }
    QString cloudName() const { return m_cloudName; }
    QString cloudLogo() const { return m_cloudLogo; }
    QString cloudState() const { return m_cloudState; }
    qint64 cloudStateColor() const { return m_cloudStateColor; }
    QString lastSync() const { return m_lastSync; }
    qint64 lastSyncColor() const { return m_lastSyncColor; }
    qint64 summaryStateColor() const { return m_summaryStateColor; }
    QString summaryState() const { return m_summaryState; }
    bool hasSyncError() const { return m_hasSyncError; }

    QString displayName() const { return displayNameFromName(m_name); }
    // "main_database_name" for the empty name, else the name.
    static QString displayNameFromName(const QString &name);
    // Loaded: the file name and the readable size; otherwise "not_loaded_text".
    QString databaseState() const;
    qint64 databaseStateColor() const { return m_isLoaded ? 0 : 1; }

private:
    QString m_name;
    qint64 m_size = 0;
    bool m_isLoaded = false;
    bool m_canSync = false;
    bool m_isMainDatabase = false;
    QString m_cloudName;
    QString m_cloudLogo;
    QString m_cloudState;
    qint64 m_cloudStateColor = 0;
    QString m_lastSync;
    qint64 m_lastSyncColor = 0;
    qint64 m_summaryStateColor = 1;
    QString m_summaryState;
    bool m_hasSyncError = false;
};
