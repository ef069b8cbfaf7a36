#include "tools/GeneratePasswordModel.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class GeneratePasswordModelTest : public testing::Test {
protected:
    void SetUp() override { Strings::setLanguage(QStringLiteral("keys")); }
    void TearDown() override { Strings::setLanguage(QString()); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.conf"))};
    PasswordSettings settings{defaults};
    PasswordGenerator generator{settings};
};
} // namespace

TEST_F(GeneratePasswordModelTest, ShowsStoredChoicesAndStoresThemOnlyOnAccept) {
    settings.setPasswordLength(20);
    settings.setPasswordType(3);
    GeneratePasswordModel model(generator, settings);
    EXPECT_EQ(model.password().size(), 20);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(model.password()).hasMatch());
    EXPECT_EQ(model.lengthText(), QStringLiteral("length_prompt 20"));

    model.setLength(32);
    model.setType(1);
    EXPECT_EQ(model.password().size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]+$")).match(model.password()).hasMatch());
    EXPECT_EQ(settings.passwordLength(), 20);
    EXPECT_EQ(settings.passwordType(), 3);
    EXPECT_TRUE(generator.history().isEmpty());

    const QString first = model.accept();
    model.updatePassword();
    const QString second = model.accept();
    EXPECT_EQ(settings.passwordLength(), 32);
    EXPECT_EQ(settings.passwordType(), 1);
    EXPECT_EQ(generator.history(), (QStringList{first, second}));
}
