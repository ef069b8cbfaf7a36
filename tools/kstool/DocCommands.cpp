/*
 * Runs the document commands on plain document files. Each command loads its input completely
 * before it writes anything, so an input that cannot be read or parsed leaves the output untouched
 * and ends with 2.
 */
#include "Commands.h"

#include "foundation/XDatabase.h"
#include "foundation/XElement.h"

#include <map>

namespace {
// A parse error is printed here with its path, so callers just return 2.
bool load(const QString &path, XDatabase *database) {
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return false;
    Error error;
    if (!database->parseData(bytes, &error)) {
        err() << path << ": " << error.description << Qt::endl;
        return false;
    }
    return true;
}

int roundtrip(const QString &in, const QString &outPath) {
    XDatabase database;
    if (!load(in, &database))
        return 2;
    return writeFile(outPath, database.data()) ? 0 : 2;
}

int stats(const QString &path) {
    XDatabase database;
    if (!load(path, &database))
        return 2;
    // Looking up a name that never occurred adds it with 0, so a missing kind prints as 0.
    std::map<QString, int> counts;
    // Only direct children of the root count, and nodes that are not elements are skipped.
    for (const XNodePtr &child : database.root()->children()) {
        if (const XElement *element = child->asElement())
            ++counts[element->name()];
    }
    out() << "cards=" << counts[QStringLiteral("card")] << " labels=" << counts[QStringLiteral("label")]
          << " ghosts=" << counts[QStringLiteral("ghost")] << " records=" << counts[QStringLiteral("record")]
          << Qt::endl;
    return 0;
}

// The output is written even when nothing changed, and the word is printed only after the write
// succeeded.
int finish(const XDatabase &database, const QString &outPath, bool changed) {
    if (!writeFile(outPath, database.data()))
        return 2;
    out() << (changed ? "changed" : "unchanged") << Qt::endl;
    return 0;
}

int merge(const QString &localPath, const QString &incomingPath, const QString &outPath) {
    XDatabase local;
    XDatabase incoming;
    if (!load(localPath, &local) || !load(incomingPath, &incoming))
        return 2;
    // The merge changes the local document itself, which is then the one written.
    const bool changed = local.mergeWithDatabase(incoming);
    return finish(local, outPath, changed);
}

int score(const QString &in, const QString &outPath) {
    XDatabase database;
    if (!load(in, &database))
        return 2;
    const bool changed = database.score();
    return finish(database, outPath, changed);
}
} // namespace

int runDocCommand(const QStringList &arguments) {
    // Without arguments this is an empty string, which ends in the usage text. The sizes below
    // include the command word.
    const QString command = arguments.value(0);
    if (command == QLatin1String("roundtrip") && arguments.size() == 3)
        return roundtrip(arguments.at(1), arguments.at(2));
    if (command == QLatin1String("stats") && arguments.size() == 2)
        return stats(arguments.at(1));
    if (command == QLatin1String("merge") && arguments.size() == 4)
        return merge(arguments.at(1), arguments.at(2), arguments.at(3));
    if (command == QLatin1String("score") && arguments.size() == 3)
        return score(arguments.at(1), arguments.at(2));
    return usage(QStringLiteral("doc <roundtrip IN OUT|stats FILE|merge LOCAL INCOMING OUT|score IN OUT>"));
}
