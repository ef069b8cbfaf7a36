/*
 * Maps folders, cards and fields through the element and attribute tables, then adjusts what the
 * tables cannot express. Field types are translated to other names, date values are converted from
 * milliseconds according to the open field's type, and each finished field goes either to the
 * card's notes or to its field list.
 */
#include "exchange/SafePlusFormat.h"

#include "foundation/MiscUtils.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XFieldBuilder.h"

#include <QDateTime>
#include <QTimeZone>

SafePlusFormat::SafePlusFormat() {
    setName(QStringLiteral("Safe+"));
    setInstructions(QStringLiteral("- Start Safe+ app on your phone\n"
                                   "- Enter your password and log in\n"
                                   "- Select 'Options' in the menu\n"
                                   "- Select 'Export' from the list\n"
                                   "- Copy the resulting XML file to the computer"));
    setXmlElements({{QStringLiteral("folder"), labelRole},
                    {QStringLiteral("card"), cardRole},
                    {QStringLiteral("field"), fieldRole}});
    setXmlAttributes(
        {{labelRole, {{QStringLiteral("title"), nameRole}}},
         {cardRole, {{QStringLiteral("title"), nameRole}, {QStringLiteral("description"), fieldRole}}},
         {fieldRole, {{QStringLiteral("title"), nameRole}, {QStringLiteral("type"), typeRole}, {textKey, valueRole}}}});
}

QString SafePlusFormat::sanitizeFieldValue(const QString &value) {
    // The type compared is the translated one: sanitizeFieldType turns the file's "datetime" into
    // "date".
    if (openFieldType() != QLatin1String("date"))
        return value;
    bool isNumber = false;
    // Text that is not a whole number, an empty value included, is returned unchanged instead of
    // being taken for 0 milliseconds.
    const qint64 milliseconds = value.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return value;
    // The count starts with 1970 in UTC, but the date is the local one: 86400000 is midnight on 2
    // January 1970 in UTC and still 1 January west of it.
    return MiscUtils::dateStringFromDate(QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc()).toLocalTime());
}

QString SafePlusFormat::sanitizeFieldType(const QString &type) {
    if (type == QLatin1String("datetime"))
        return QStringLiteral("date");
    if (type == QLatin1String("numeric"))
        return QStringLiteral("number");
    return QString();
}

void SafePlusFormat::formatDidFindFieldAttribute(const QString &name, const QString &) {
    if (fieldBuilder() && name == QLatin1String("hidden"))
        fieldBuilder()->setType(QStringLiteral("password"));
}

void SafePlusFormat::formatDidEndField() {
    static const QStringList noteNames{QStringLiteral("Notes"), QStringLiteral("Note text"),
                                       QStringLiteral("Примечания"), QStringLiteral("Текст заметки")};
    // The field is taken first, so it does not stay open when there is no card to receive it.
    const XFieldPtr field = takeField();
    if (!field || !cardBuilder())
        return;
    if (noteNames.contains(field->name()))
        cardBuilder()->setNotes(field->value());
    else
        cardBuilder()->addField(*field);
}
