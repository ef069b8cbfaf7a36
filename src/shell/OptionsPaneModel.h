#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class LanguageModel;
class SettingsModel;

// What the options pane shows and stores: the interface language, the database and label shown
// after unlocking, how cards are listed and searched. Getters read the settings, setters write them
// at once; a setter whose change alters how the card list looks asks for a redraw. A stored value
// that is not an entry selects the fallback entry without being rewritten. Main thread.
class OptionsPaneModel {
public:
    struct Database {
        QString name; // the stored form: empty for the main database
        QString displayName;
    };
    struct Label {
        qint32 labelId;
        QString name;
    };

    OptionsPaneModel(SettingsModel &settings, LanguageModel &languages);

    // Called after every setting that changes how the current database's cards look.
    void setRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }

    QStringList languageNames() const;
    QString currentLanguage() const;
    // Stores the choice for the next start; false when the name is not a language or already chosen.
    bool setCurrentLanguage(const QString &displayName);

    // The databases behind the default-database pop-up, main database first.
    void setDatabases(QList<Database> databases) { m_databases = std::move(databases); }
    QStringList databaseTitles() const;
    int defaultDatabaseIndex() const;
    // True when the stored database changed; the default label is then reset (-1 for both the
    // default and the last used label) and the label pop-up must be filled again.
    bool setDefaultDatabaseIndex(int index);

    // The labels of the entry database in sidebar order; entry 0 is "last used" (id 0).
    void setLabels(const QList<Label> &labels);
    QStringList labelTitles() const;
    int defaultLabelIndex() const;
    void setDefaultLabelIndex(int index);

    static QStringList cardsSubtitleTitles();
    static QStringList searchPreviewTitles();
    static QStringList warnExpiringCardsTitles();
    static constexpr qint64 expiryStepDays = 15;
    static constexpr int expiryChoices = 6;

    int cardsSubtitleIndex() const;
    void setCardsSubtitleIndex(int index);
    int searchPreviewIndex() const;
    void setSearchPreviewIndex(int index);
    int warnExpiringCardsIndex() const;
    void setWarnExpiringCardsIndex(int index);

    bool isFavoritesAtTop() const;
    void setIsFavoritesAtTop(bool value);
    bool isHidePasswords() const;
    void setIsHidePasswords(bool value);
    bool isShowCardCount() const;
    void setIsShowCardCount(bool value);
    bool isGlobalSearch() const;
    void setIsGlobalSearch(bool value);
    bool isSearchByLabels() const;
    void setIsSearchByLabels(bool value);
    bool isSearchPasswords() const;
    void setIsSearchPasswords(bool value);
    bool isUseWebsiteIcons() const;
    void setIsUseWebsiteIcons(bool value);

private:
    void redraw();

    SettingsModel &m_settings;
    LanguageModel &m_languages;
    std::function<void()> m_redraw;
    QList<Database> m_databases;
    QList<qint32> m_labelIds;
    QStringList m_labelTitles;
};
