#pragma once

#include "exchange/ImportFormat.h"

// 1Password's .1pif export: one JSON object per line; folders, logins and other items are separate
// objects. Folders are read in a first pass so that items find them wherever they stand. Lines that
// are not JSON are skipped; only a file that is not UTF-8 text fails.
class OnePasswordPifFormat : public ImportFormat {
public:
    OnePasswordPifFormat();

    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    QString sanitizeCardSymbol(const QString &typeName) override;
    QString sanitizeCardNotes(const QString &notes) override;
    // expiry_date gives Expiry Date.
    QString sanitizeFieldName(const QString &name) override;

    static bool isFolderItem(const JsonUtils::Json &object);
    static bool isLoginItem(const JsonUtils::Json &object);
    static bool isNewCardItem(const JsonUtils::Json &object);
    static bool isOldCardItem(const JsonUtils::Json &object);
    void addFolderItem(const JsonUtils::Json &object);
    void addLoginItem(const JsonUtils::Json &object);
    void addNewCardItem(const JsonUtils::Json &object);
    void addOldCardItem(const JsonUtils::Json &object);

    static QString cardFieldValue(const JsonUtils::Json *value, const QString &kind);
    QString cardFieldType(const QString &kind, const QString &name, const QString &value, const QString &uid) const;
    QString loginFieldType(const QString &type, const QString &name) const;
    static QString dateFieldTypeForName(const QString &) { return QStringLiteral("date"); }
    static QString dateFieldValueForKey(const QString &base, const JsonUtils::Json &contents);

private:
    void addSectionFields(const JsonUtils::Json &object, XCardBuilder &builder);
    void addCardBuilder(XCardBuilder &builder, const QString &folderUuid);

    QHash<QString, qint32> m_folders;
    QHash<QString, QString> m_typeSymbols;
    QList<std::pair<QString, QString>> m_groupSymbols;
};
