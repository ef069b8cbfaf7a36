/*
 * Checks that a copied secret is marked and taken off the clipboard after the set delay, and that
 * later copies, another program's copy or a delay of 0 prevent that. Time is a manual clock, so
 * the tests can stop one second short of the deadline. Clipboard and settings are shared, so
 * SetUp() resets both, while each test has its own model.
 */
#include "shell/ClipboardModel.h"
#include "foundation/SettingsModel.h"
#include "platform/Clock.h"
#include "shell/ShellNames.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {
class ClipboardModelTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::setManual(1'700'000'000'000);
        // The setting counts in minutes: 1 gives the 60 seconds the tests step through.
        SettingsModel::instance().setEmptyClipboard(1);
        QGuiApplication::clipboard()->clear();
    }

    // Moving the clock alone runs nothing; the event loop must turn for a due timer to fire.
    void advanceSeconds(qint64 seconds) {
        Clock::advance(seconds * 1000);
        spinEventLoop(15);
    }

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    ClipboardModel m_model;
};
} // namespace

TEST_F(ClipboardModelTest, SecretIsMarkedAndEmptiedAfterTheDelay) {
    m_model.copyText(QStringLiteral("s3cret"), true);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(data->data(ShellNames::passwordManagerHintType), QByteArrayLiteral("secret"));
    advanceSeconds(59);
    EXPECT_EQ(clipboardText(), QStringLiteral("s3cret"));
    advanceSeconds(1);
    EXPECT_TRUE(clipboardText().isEmpty());
}

TEST_F(ClipboardModelTest, AnotherProgramsCopyIsNeverCleared) {
    m_model.copyText(QStringLiteral("s3cret"), true);
    // Replaces the secret behind the model's back. When the 60 seconds are up, the model must
    // notice that the content is no longer its own.
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    advanceSeconds(60);
    EXPECT_EQ(clipboardText(), QStringLiteral("theirs"));
}

TEST_F(ClipboardModelTest, LaterCopiesRestartOrCancelTheEmptying) {
    // The first copy is due at 60 s. The second, made at 40 s, moves that to 100 s, so the text is
    // still there at 80 s and gone at 100 s.
    m_model.copyText(QStringLiteral("first"), true);
    advanceSeconds(40);
    m_model.copyText(QStringLiteral("second"), true);
    advanceSeconds(40);
    EXPECT_EQ(clipboardText(), QStringLiteral("second"));
    advanceSeconds(20);
    EXPECT_TRUE(clipboardText().isEmpty());

    m_model.copyText(QStringLiteral("secret"), true);
    m_model.copyText(QStringLiteral("log"), false); // not a secret: cancels the pending emptying
    advanceSeconds(120);
    EXPECT_EQ(clipboardText(), QStringLiteral("log"));

    m_model.copyText(QStringLiteral("secret"), true);
    m_model.copyText(QString(), true); // cancels, and leaves the clipboard as it is
    advanceSeconds(120);
    EXPECT_EQ(clipboardText(), QStringLiteral("secret"));
    EXPECT_FALSE(m_model.isEmptyTimerRunning());
}

TEST_F(ClipboardModelTest, NothingIsEmptiedWhenTheSettingIsOff) {
    // 0 means never, so no timer may start even for a secret.
    SettingsModel::instance().setEmptyClipboard(0);
    m_model.copyText(QStringLiteral("s3cret"), true);
    EXPECT_FALSE(m_model.isEmptyTimerRunning());
    advanceSeconds(3600);
    EXPECT_EQ(clipboardText(), QStringLiteral("s3cret"));
}
