#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class KeychainStore;
class VaultSession;
class XDatabase;

// One command group of the tool: receives the arguments after the group name and returns the exit
// code (0 success, 1 usage error, 2 failure).
using CommandGroup = int (*)(const QStringList &arguments);

// doc roundtrip IN OUT | stats FILE | merge LOCAL INCOMING OUT | score IN OUT; merge and score
// print "changed" or "unchanged".
int runDocCommand(const QStringList &arguments);
// db encrypt|decrypt --password-file FILE IN OUT: a document to a database file and back, through
// the storage pipeline. Failures print "database_error <code>: <description>" and exit 2; OUT's folder
// must exist.
int runDbCommand(const QStringList &arguments);
// otp TEXT [--time SECONDS]: the one-time code of a secret or otpauth address.
int runOtpCommand(const QStringList &arguments);
// strength: rates the password on the first line of standard input.
int runStrengthCommand(const QStringList &arguments);
// expiry TEXT: the parsed expiry in milliseconds since 1970, or -2.
int runExpiryCommand(const QStringList &arguments);
int runUrlCommand(const QStringList &arguments);
// vault create | add-card --title T --login L --secret-file F --website W | list | delete-card ID |
// sync [--webdav URL --webdav-user USER], each with --data DIR (the Documents folder), --password-file
// FILE (the master password) and, optionally (required by sync), --webdav-password-file FILE: the main
// database through the database manager and the card model, with a keychain in memory. sync prints
// "sync ok", or "sync_error <code>: <text>" followed, when known, by " (<the error and the chain of
// errors under it>)", and exits 2. A save that does not reach the file prints "database_error 2:
// <cause>" and exits 2 (add-card then prints no id).
// vault import --format NAME FILE...: merges the converted files into the main database through
// the import task and prints the number of cards added.
int runVaultCommand(const QStringList &arguments);
// import --list: the registered import formats in the wizard's order, one display name a line.
// import --format NAME FILE...: converts the files as the import wizard does and prints its log,
// then the import document's XML. A failed conversion prints "<domain> <code>: <text>" and exits 2.
int runImportCommand(const QStringList &arguments);
// The import run shared by both commands: null after printing why.
std::shared_ptr<XDatabase> convertImportFiles(const QString &formatName, const QStringList &paths,
                                              const std::function<void(const QString &)> &logger);
int countImportedCards(const XDatabase &document);

// The tool is built twice from these commands. kstool never goes online, so that it loads no network
// library: it wires the program's local half and hands every command that needs a cloud (vault sync,
// or any vault command on a database with a cloud account) to kstool-network beside it, which runs
// the same command with the whole wiring. These differ between the two.
void installWiring(std::shared_ptr<KeychainStore> keychain);
bool toolGoesOnline();
int runVaultSync(VaultSession &session, QStringList arguments);
// Replaces this process by kstool-network with the same arguments; answers 2 (after saying why) only
// when that cannot start. Nothing may have been printed or changed before.
int handToNetworkTool();
// main() keeps its arguments for the hand-over.
void keepArguments(char **argv);

// Shared console streams and argument helpers.
QTextStream &out();
QTextStream &err();
int usage(const QString &text);
// Removes "--name VALUE" from the arguments and returns VALUE (empty when absent).
QString takeOption(QStringList &arguments, const QString &name);
bool readFile(const QString &path, QByteArray *bytes);
// A secret read from a file (so it never shows in a process list): the file's UTF-8 text without
// its final line break; an empty or undecodable text is refused.
bool readSecretFile(const QString &path, QString *secret);
bool writeFile(const QString &path, const QByteArray &bytes);

struct Error;
// Prints "<domain> <code>: <text>" (the cause's text when the error has none of its own); returns 2.
int printError(const Error &error);
