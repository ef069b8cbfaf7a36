/*
 * Scans a symbol folder once into a hash from symbol name to file path and group, then answers
 * lookups from that hash. The constructor walks the group folders and populateGroup() fills the
 * hash; name lists are sorted when asked for, because a hash has no order of its own. Path lookups
 * fall back to the default symbol, and filePathForSymbol() puts the resource root in front. The
 * card number test is separate and uses only its own table of patterns.
 */
#include "mainwindow/SymbolModel.h"

#include "mainwindow/MainWindowNames.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {
void sortLocalized(QStringList &list) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(list.begin(), list.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}
} // namespace

const SymbolModel &SymbolModel::instance() {
    // The folder is read at the first call; the root ":" makes it ":/Symbols" in Qt's resource
    // system.
    static const SymbolModel model(QStringLiteral(":"));
    return model;
}

SymbolModel::SymbolModel(const QString &resourceRoot, const QString &folderName) : m_resourceRoot(resourceRoot) {
    QDir symbols(resourceRoot + u'/' + folderName);
    // Without the folder the catalogue stays empty and pathForSymbol() answers none for any name,
    // as there is no default either.
    if (!symbols.exists())
        return;
    // Listing order, not sorted: a later group's symbol replaces an earlier one of the same name.
    const QFileInfoList entries = symbols.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        m_groups.append(entry.fileName());
        if (entry.isDir())
            populateGroup(entry.filePath(), entry.fileName());
    }
    sortLocalized(m_groups);
}

void SymbolModel::populateGroup(const QString &folder, const QString &group) {
    const QDir groupDir(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.suffix() != QLatin1String("svg"))
            continue;
        // In a group "web" the file "shops/cart.svg" gets the name "shops/cart" and the path
        // "/Symbols/web/shops/cart.svg". The 4 characters cut off are ".svg", which the suffix
        // test above has made certain.
        const QString relative = groupDir.relativeFilePath(file.filePath());
        const QString name = relative.left(relative.size() - 4);
        m_symbols.insert(name, Symbol{QStringLiteral("/Symbols/%1/%2").arg(group, relative), group});
    }
}

QStringList SymbolModel::namesForGroup(const QString &group) const {
    QStringList names;
    for (auto it = m_symbols.cbegin(); it != m_symbols.cend(); ++it) {
        if (it->group == group)
            names.append(it.key());
    }
    sortLocalized(names);
    return names;
}

std::optional<QString> SymbolModel::pathForSymbol(const QString &name) const {
    // Tested before the lookup, or a card without a picture would fall through to the default
    // symbol.
    if (name == MainWindowNames::emptySymbol)
        return std::nullopt;
    auto it = m_symbols.constFind(name);
    if (it == m_symbols.cend())
        it = m_symbols.constFind(MainWindowNames::defaultSymbol);
    if (it == m_symbols.cend())
        return std::nullopt;
    return it->path;
}

QString SymbolModel::filePathForSymbol(const QString &name) const {
    const std::optional<QString> path = pathForSymbol(name);
    return path ? m_resourceRoot + *path : QString();
}

// The patterns match from the first digit and the first hit wins, so the answer can change while a
// number is typed: "6" and "60" give "meastro", "6011" gives "discover". A lone "5" has no brand
// yet, because its patterns need a second digit.
std::optional<QString> SymbolModel::creditCardSymbolForNumber(const QString &number) {
    // The order decides: 6011, 64 and 65 are Discover before the wider Maestro rule.
    static const QList<std::pair<QRegularExpression, QString>> brands = {
        {QRegularExpression(QStringLiteral("^4")), QStringLiteral("visa")},
        {QRegularExpression(QStringLiteral("^(5[1-5]|2(22[1-9]|2[3-9]|[3-6]|7[0-1]|720))")),
         QStringLiteral("mastercard")},
        {QRegularExpression(QStringLiteral("^220[0-4]")), QStringLiteral("mir")},
        {QRegularExpression(QStringLiteral("^3[47]")), QStringLiteral("amex")},
        {QRegularExpression(
             QStringLiteral("^(6011|622(12[6-9]|1[3-9]|[2-8]|9[0-1][0-9]|92[0-5]|64[4-9])|62[4-6]|628[2-8]|64|65)")),
         QStringLiteral("discover")},
        {QRegularExpression(QStringLiteral("^(5[06-9]|6)")), QStringLiteral("meastro")},
        {QRegularExpression(QStringLiteral("^(36|30[0-5]|3095|3[89])")), QStringLiteral("diners_club")},
        {QRegularExpression(QStringLiteral("^35(2[89]|[3-8])")), QStringLiteral("jcb")},
    };
    for (const auto &[regex, symbol] : brands) {
        if (regex.match(number).hasMatch())
            return symbol;
    }
    return std::nullopt;
}
