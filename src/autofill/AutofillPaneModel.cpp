/*
 * Gives the preferences pane its choices and passes what the user picks on to the shared
 * SettingsModel, keeping no state of its own. The token lifetime is handled as a position: titles
 * and stored values are two parallel lists, and the index getter and setter translate between
 * position and value. Store pages are looked up per browser and opened through UrlUtils.
 */
#include "autofill/AutofillPaneModel.h"

#include "autofill/AutofillConstants.h"
#include "foundation/SettingsModel.h"
#include "foundation/UrlUtils.h"
#include "platform/Strings.h"
#include "storage/TouchIDModel.h"

const QList<qint64> &AutofillPaneModel::askPasswordValues() {
    // The order is part of the contract with askPasswordTitles: the first entry takes the "always"
    // title, the last the "once" title, and those between are minutes. A new duration belongs
    // between the two ends.
    static const QList<qint64> values{-2, 5, 15, 30, 60, 120, 180, 240, -1};
    return values;
}

QStringList AutofillPaneModel::askPasswordTitles() {
    QStringList titles{Strings::localized(QStringLiteral("always_text"))};
    const QList<qint64> &values = askPasswordValues();
    // Skips both ends, whose titles are added separately, so the titles stay as many as the
    // values. 60 is still shown as 60 minutes, and 120 becomes 2 hours. The division drops any
    // remainder, so values above 60 need to be whole hours.
    for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        const qint64 minutes = values.at(i);
        titles.append(
            minutes > 60
                ? QStringLiteral("%1 %2").arg(minutes / 60).arg(Strings::localized(QStringLiteral("hours_text")))
                : QStringLiteral("%1 %2").arg(minutes).arg(Strings::localized(QStringLiteral("minutes_text"))));
    }
    titles.append(Strings::localized(QStringLiteral("once_text")));
    return titles;
}

int AutofillPaneModel::askPasswordIndex() {
    return static_cast<int>(askPasswordValues().indexOf(SettingsModel::instance().askPassword()));
}

void AutofillPaneModel::setAskPasswordIndex(int index) {
    // The upper bound also matters, because QList::at requires a valid index.
    if (index < 0 || index >= askPasswordValues().size())
        return;
    SettingsModel::instance().setAskPassword(askPasswordValues().at(index));
}

bool AutofillPaneModel::isTouchID() {
    return SettingsModel::instance().isTouchIDForAutofill();
}

void AutofillPaneModel::setIsTouchID(bool value) {
    SettingsModel::instance().setIsTouchIDForAutofill(value);
}

bool AutofillPaneModel::isTouchIDEnabled() {
    return TouchIDModel::isAvailable();
}

QString AutofillPaneModel::storeAddress(Browser browser) {
    switch (browser) {
    case Browser::Chrome:
        return AutofillStore::chrome;
    case Browser::Opera:
        return AutofillStore::opera;
    case Browser::Firefox:
        return AutofillStore::firefox;
    case Browser::Edge:
        return AutofillStore::edge;
    }
    // Reached only with a value outside the enumeration. Without a default label, a compiler can
    // warn when a new browser has no case.
    return QString();
}

bool AutofillPaneModel::openStore(Browser browser) {
    return UrlUtils::openWebsite(storeAddress(browser));
}
