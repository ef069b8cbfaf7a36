/*
 * Maps pop-up positions to stored settings values and back. The database and label pop-ups work on
 * lists that setDatabases() and setLabels() must supply first; until then their index getters give
 * -1 and their index setters do nothing. The subtitle, preview and expiry pop-ups need no list, as
 * their position is the stored number itself or that number divided by expiryStepDays. Storing
 * another database resets the label settings, so the caller follows it with setLabels(). Setters
 * that end in redraw() write the setting first, so the callback already reads the new value.
 */
#include "shell/OptionsPaneModel.h"

#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "shell/LanguageModel.h"

OptionsPaneModel::OptionsPaneModel(SettingsModel &settings, LanguageModel &languages)
    : m_settings(settings), m_languages(languages) {}

// The callback is optional: without setRedraw() a setting is still stored, and calling an empty
// std::function would throw.
void OptionsPaneModel::redraw() {
    if (m_redraw)
        m_redraw();
}

QStringList OptionsPaneModel::languageNames() const {
    return m_languages.names();
}

QString OptionsPaneModel::currentLanguage() const {
    return m_languages.currentLanguage();
}

bool OptionsPaneModel::setCurrentLanguage(const QString &displayName) {
    if (displayName == currentLanguage() || !m_languages.names().contains(displayName))
        return false;
    m_languages.setCurrentLanguage(displayName);
    return true;
}

QStringList OptionsPaneModel::databaseTitles() const {
    QStringList titles;
    for (const Database &database : m_databases)
        titles.append(database.displayName);
    return titles;
}

// The search starts at 1 because entry 0 is the main database, whose stored form is the empty
// string. With the entries main, "work" and "home", a stored "home" gives 2, while a stored name
// that is no longer listed gives 0.
int OptionsPaneModel::defaultDatabaseIndex() const {
    if (m_databases.isEmpty())
        return -1;
    const QString stored = m_settings.defaultDatabase();
    if (stored.isEmpty())
        return 0;
    for (int i = 1; i < m_databases.size(); ++i) {
        if (m_databases.at(i).name == stored)
            return i;
    }
    return 0;
}

bool OptionsPaneModel::setDefaultDatabaseIndex(int index) {
    if (index < 0 || index >= m_databases.size())
        return false;
    // Position 0 is stored as an empty string whatever name its entry carries, which is what
    // defaultDatabaseIndex() expects for the main database.
    const QString name = index == 0 ? QString() : m_databases.at(index).name;
    // Picking the stored database again stops here, before the resets below, so the chosen default
    // label survives.
    if (name == m_settings.defaultDatabase())
        return false;
    m_settings.setDefaultDatabase(name);
    m_settings.setDefaultLabel(-1);
    m_settings.setLastUsedLabel(-1);
    return true;
}

// Fills two parallel lists, so one position addresses both the id and its title. Labels with the
// ids -1 and 7 give the ids {0, -1, 7}. Both lists are replaced, so repeated calls do not
// accumulate entries.
void OptionsPaneModel::setLabels(const QList<Label> &labels) {
    m_labelIds = {0};
    m_labelTitles = {localized("last_used_text")};
    for (const Label &label : labels) {
        m_labelIds.append(label.labelId);
        m_labelTitles.append(label.name);
    }
}

QStringList OptionsPaneModel::labelTitles() const {
    return m_labelTitles;
}

int OptionsPaneModel::defaultLabelIndex() const {
    if (m_labelIds.isEmpty())
        return -1;
    const int index = int(m_labelIds.indexOf(m_settings.defaultLabel()));
    // An id that is not listed falls back to position 1, the first label after "last used". With
    // the ids {0, -1, 7}, a stored 7 gives 2 and a stored 9 gives 1.
    return index >= 0 ? index : 1;
}

void OptionsPaneModel::setDefaultLabelIndex(int index) {
    if (index >= 0 && index < m_labelIds.size())
        m_settings.setDefaultLabel(m_labelIds.at(index));
}

QStringList OptionsPaneModel::cardsSubtitleTitles() {
    return {localized("labels_text"), localized("login_text")};
}

QStringList OptionsPaneModel::searchPreviewTitles() {
    return {localized("found_text"), localized("login_text")};
}

QStringList OptionsPaneModel::warnExpiringCardsTitles() {
    QStringList titles{localized("never_text")};
    // Yields 15, 30, 45, 60 and 75 days after "never". The index getter and setter rely on
    // position times expiryStepDays being the number of days.
    for (int i = 1; i < expiryChoices; ++i)
        titles.append(QStringLiteral("%1 %2").arg(i * expiryStepDays).arg(localized("days_text")));
    return titles;
}

// The position is the stored value, so reordering cardsSubtitleTitles() would change the meaning
// of settings already saved.
int OptionsPaneModel::cardsSubtitleIndex() const {
    return int(m_settings.cardsSubtitle());
}

void OptionsPaneModel::setCardsSubtitleIndex(int index) {
    if (index < 0)
        return;
    m_settings.setCardsSubtitle(index);
    redraw();
}

int OptionsPaneModel::searchPreviewIndex() const {
    return int(m_settings.searchPreview());
}

void OptionsPaneModel::setSearchPreviewIndex(int index) {
    if (index < 0)
        return;
    m_settings.setSearchPreview(index);
    redraw();
}

int OptionsPaneModel::warnExpiringCardsIndex() const {
    // Integer division rounds down to an entry: 45 days gives 3, and 40 days gives 2.
    return int(m_settings.warnExpiringCards() / expiryStepDays);
}

void OptionsPaneModel::setWarnExpiringCardsIndex(int index) {
    if (index < 0)
        return;
    m_settings.setWarnExpiringCards(index * expiryStepDays);
    redraw();
}

bool OptionsPaneModel::isFavoritesAtTop() const {
    return m_settings.isFavoritesAtTop();
}

void OptionsPaneModel::setIsFavoritesAtTop(bool value) {
    m_settings.setIsFavoritesAtTop(value);
    redraw();
}

bool OptionsPaneModel::isHidePasswords() const {
    return m_settings.isHidePasswords();
}

void OptionsPaneModel::setIsHidePasswords(bool value) {
    m_settings.setIsHidePasswords(value);
}

bool OptionsPaneModel::isShowCardCount() const {
    return m_settings.isShowCardCount();
}

void OptionsPaneModel::setIsShowCardCount(bool value) {
    m_settings.setIsShowCardCount(value);
}

bool OptionsPaneModel::isGlobalSearch() const {
    return m_settings.isGlobalSearch();
}

void OptionsPaneModel::setIsGlobalSearch(bool value) {
    m_settings.setIsGlobalSearch(value);
}

bool OptionsPaneModel::isSearchByLabels() const {
    return m_settings.isSearchByLabels();
}

void OptionsPaneModel::setIsSearchByLabels(bool value) {
    m_settings.setIsSearchByLabels(value);
    redraw();
}

bool OptionsPaneModel::isSearchPasswords() const {
    return m_settings.isSearchPasswords();
}

void OptionsPaneModel::setIsSearchPasswords(bool value) {
    m_settings.setIsSearchPasswords(value);
    redraw();
}

bool OptionsPaneModel::isUseWebsiteIcons() const {
    return m_settings.isUseWebsiteIcons();
}

void OptionsPaneModel::setIsUseWebsiteIcons(bool value) {
    m_settings.setIsUseWebsiteIcons(value);
    redraw();
}
