/*
 * Checks the password sheet's model against real settings and a real generator. The model starts
 * from the stored length and type, makes a new password when either changes, and writes to the
 * settings and the history only on accept(). The settings live in a temporary file, so each test
 * starts from the defaults.
 */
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

    QTemporaryDir m_dir;
    // Members are built in the order of declaration, and each of these needs the one before it, so
    // the order must stay.
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.conf"))};
    PasswordSettings m_settings{m_defaults};
    PasswordGenerator m_generator{m_settings};
};
} // namespace

TEST_F(GeneratePasswordModelTest, ShowsStoredChoicesAndStoresThemOnlyOnAccept) {
    // Stored before the model is built, because it takes its first length and type from the
    // settings.
    m_settings.setPasswordLength(20);
    m_settings.setPasswordType(3);
    GeneratePasswordModel model(m_generator, m_settings);
    EXPECT_EQ(model.password().size(), 20);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(model.password()).hasMatch());
    EXPECT_EQ(model.lengthText(), QStringLiteral("length_prompt 20"));

    model.setLength(32);
    model.setType(1);
    EXPECT_EQ(model.password().size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]+$")).match(model.password()).hasMatch());
    // The new choices already shape the password shown, yet the settings and the history are
    // untouched until accept().
    EXPECT_EQ(m_settings.passwordLength(), 20);
    EXPECT_EQ(m_settings.passwordType(), 3);
    EXPECT_TRUE(m_generator.history().isEmpty());

    const QString first = model.accept();
    // Makes a different password between the two accepts, so the comparison shows that the history
    // keeps the older one first.
    model.updatePassword();
    const QString second = model.accept();
    EXPECT_EQ(m_settings.passwordLength(), 32);
    EXPECT_EQ(m_settings.passwordType(), 1);
    EXPECT_EQ(m_generator.history(), (QStringList{first, second}));
}
