/*
 * Checks which languages LanguageModel offers from a folder of tables, how it derives the current
 * one from the stored locale, and what choosing one stores. The locale lives in the standard
 * defaults shared by all tests, so each test that reads it sets it first.
 */
#include "shell/LanguageModel.h"
#include "platform/UserDefaults.h"
#include "shell/ShellNames.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class LanguageModelTest : public testing::Test {
protected:
    void SetUp() override {
        // The folders stay empty, since their names alone make the list; "keys" is there to prove
        // it is left out.
        for (const char *folder : {"en", "de", "fr", "keys"})
            QDir(m_tables.path()).mkpath(QString::fromLatin1(folder));
    }
    void storeLocale(const QString &locale) {
        UserDefaults::standard().setObject(ShellNames::Key::appleLocale, locale);
    }

    QTemporaryDir m_tables;
};
} // namespace

TEST_F(LanguageModelTest, OffersEachTableFolderButTheKeysLanguage) {
    LanguageModel model(m_tables.path());
    EXPECT_EQ(model.languages().keys(),
              (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")}));
    // Sorted by display name, not by code: "en" follows "de" above, yet American English precedes
    // Deutsch.
    EXPECT_EQ(model.names(),
              (QStringList{QStringLiteral("American English"), QStringLiteral("Deutsch"), QStringLiteral("français")}));
}

TEST_F(LanguageModelTest, CurrentLanguageFallsBackFromRegionToLanguageToEnglish) {
    LanguageModel model(m_tables.path());
    // "fr_CA" has no folder, so the region is cut and "fr" matches; a hyphen works like an
    // underscore. "pt_BR" fails both ways and ends at "en".
    const struct {
        const char *stored;
        const char *code;
    } cases[] = {{"de", "de"}, {"fr_CA", "fr"}, {"de-AT", "de"}, {"pt_BR", "en"}, {"", "en"}};
    for (const auto &c : cases) {
        storeLocale(QString::fromLatin1(c.stored));
        EXPECT_EQ(model.currentLanguageCode(), QString::fromLatin1(c.code)) << c.stored;
    }
}

TEST_F(LanguageModelTest, ChoosingALanguageStoresBothKeys) {
    LanguageModel model(m_tables.path());
    model.setCurrentLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(UserDefaults::standard().object(ShellNames::Key::appleLocale).toString(), QStringLiteral("de"));
    EXPECT_EQ(UserDefaults::standard().object(ShellNames::Key::appleLanguages).toStringList(),
              QStringList{QStringLiteral("de")});
    // An unknown name is ignored and the earlier choice stays.
    model.setCurrentLanguage(QStringLiteral("Klingon"));
    EXPECT_EQ(model.currentLanguage(), QStringLiteral("Deutsch"));
}
