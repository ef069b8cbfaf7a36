#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The catalogue of card symbols: SVG files under the resource folder "Symbols", one folder per
// group. A symbol's name is its path below the group folder without ".svg"; names are unique
// across groups (a later group replaces an earlier one). "default" is the picture of any unknown
// name and "empty" means no picture. Built once per run; read-only afterwards.
class SymbolModel {
public:
    struct Symbol {
        // Relative to the resource root: "/Symbols/<group>/<file>".
        QString path;
        QString group;
    };

    static const SymbolModel &instance();
    // A catalogue over another folder (tests); resourceRoot is what path() answers are relative to.
    SymbolModel(const QString &resourceRoot, const QString &folderName = QStringLiteral("Symbols"));

    const QStringList &groups() const { return m_groups; }
    QStringList namesForGroup(const QString &group) const;
    // None for "empty"; the default symbol's path for an unknown name (none without a default).
    std::optional<QString> pathForSymbol(const QString &name) const;
    // The path as a file name that QSvgRenderer can open.
    QString filePathForSymbol(const QString &name) const;

    // The card brand of a number as typed (no spaces removed), or none.
    static std::optional<QString> creditCardSymbolForNumber(const QString &number);

private:
    void populateGroup(const QString &folder, const QString &group);

    QString m_resourceRoot;
    QStringList m_groups;
    QHash<QString, Symbol> m_symbols;
};
