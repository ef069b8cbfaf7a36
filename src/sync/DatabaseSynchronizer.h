#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class SyncModel;
class XDatabase;

// The operations that move a database file between this device and its cloud copy, which is the
// encrypted file itself. No state of its own: the revisions it remembers live in the account, and
// the last completion in the synchronisation layer, both in the database configuration. Run by the
// synchronisation tasks on the database's queue; each answers true on success and otherwise stops
// at the first failing step with that step's error.
class DatabaseSynchronizer {
public:
    // The two-way synchronisation: download and merge the cloud copy when it changed (or every
    // eight days), then upload the local file when the cloud copy may lack something, with a
    // revision check so that a copy another device changed meanwhile is never overwritten unseen.
    // A cloud password opens a copy encrypted before a password change and forces one upload. A
    // damaged cloud copy (an upload cut short, say) is replaced by the local file, under the same
    // revision check, rather than reported as a password mismatch nobody could resolve.
    static bool syncDatabase(SyncModel &model, const std::optional<QString> &cloudPassword, Error *error);
    // Replaces the local file with the cloud copy; code 4 when there is none.
    static bool restoreFromCloud(SyncModel &model, Error *error);
    // Replaces the cloud copy with the local file, without a revision check.
    static bool overwriteDatabase(SyncModel &model, Error *error);
    // Deletes the cloud copy; nothing to delete is a success.
    static bool deleteInCloud(SyncModel &model, Error *error);

    // Opens downloaded bytes with the cloud password, else (or when it fails) the local one, and
    // parses them. None when neither opens (the last attempt's error) or the text does not parse;
    // then `damaged` tells a damaged copy (see DatabaseCipher::isDamaged(), or a document that does
    // not parse) from one that only another password opens.
    static std::shared_ptr<XDatabase> decryptAndParseDatabase(const QByteArray &data,
                                                              const std::optional<QString> &cloudPassword,
                                                              const std::optional<QString> &localPassword, Error *error,
                                                              bool *damaged = nullptr);
    // Merges the downloaded document into the model's and saves the file when that changed
    // anything. False without an error when the model is not loaded. With cloudIsBehind, also merges
    // the result into the downloaded document (which it changes) and tells whether that lacked
    // anything this device holds.
    static bool mergeAndSaveDatabase(SyncModel &model, XDatabase &cloudDatabase, Error *error,
                                     bool *cloudIsBehind = nullptr);
    // The modification time of the file as a stored, compared-for-equality text (UTC, to the
    // millisecond); none when the file does not exist.
    static std::optional<QString> localFileRevision(const QString &path);
};
