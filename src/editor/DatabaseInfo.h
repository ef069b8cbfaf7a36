#pragma once

#include <QString>

// The texts of the database information sheet for the current database, worked out at once: the
// database file, cloud synchronisation, automatic backup and password security boxes. A flag marks
// each text drawn in the warning colour.
struct DatabaseInfo {
    QString title;
    QString location;
    QString size;
    QString modified;
    QString crackTime;
    bool isCrackTimeRed = false;

    QString cloud;
    bool isCloudRed = false;
    QString cloudState;
    bool isCloudStateRed = false;
    QString lastSync;
    bool isLastSyncRed = false;

    QString backupInterval;
    bool isBackupIntervalRed = false;
    QString backupLocation;
    QString lastBackup;
    bool isLastBackupRed = false;
    QString nextBackup;

    QString compromisedPasswords;
    bool isCompromisedRed = false;
    QString weakPasswords;
    QString samePasswords;

    static DatabaseInfo current();
};
