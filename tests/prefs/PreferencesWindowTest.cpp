/*
 * Drives the real preferences window, its panes, the texture sheet and the about window through
 * their widgets. The fixture wires the program once, then opens the main window, without which the
 * preferences do not open. Closed windows are destroyed from the event loop, so tests hold them in
 * QPointers, spin the loop after close() and expect null. Settings, palette and font belong to the
 * whole process, so tests that change them put values back for those that follow.
 */
#include "app/Composition.h"
#include "foundation/SettingsModel.h"
#include "mainwindow/ui/MainWindowController.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/WidgetUtils.h"
#include "shell/AppearanceModel.h"
#include "shell/ui/AboutWindowController.h"
#include "shell/ui/AppearanceViewController.h"
#include "shell/ui/BackgroundView.h"
#include "shell/ui/PreferencesWindowController.h"
#include "shell/ui/SecurityViewController.h"
#include "shell/ui/SelectTextureSheetController.h"
#include "shell/ui/TextureCell.h"
#include "storage/TouchIDModel.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
class PreferencesWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The program's own wiring: the window is built with the panes the program gives it.
        static const bool wired = (Composition::install(), true);
        ASSERT_TRUE(wired);
        m_main = MainWindowController::instance(Composition::mainWindowOpeners());
        m_main->showWindow();
    }
    static void showPane(int index) { PreferencesWindowController::showPane(index, Composition::preferencesPanes()); }
    // The preferences window is closed first, as it is a child controller of the main window.
    // Either may already be gone when a test has closed it, hence the checks. Spinning the loop
    // finishes the deletions before the next test opens new windows.
    void TearDown() override {
        if (PreferencesWindowController::current())
            PreferencesWindowController::current()->close();
        if (m_main)
            m_main->close();
        spinEventLoop(20);
    }
    QPointer<MainWindowController> m_main;
};
} // namespace

TEST_F(PreferencesWindowTest, OpensOnTheFirstPaneAndEachToolbarItemShowsItsPaneWithItsTitle) {
    showPane(0);
    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::current();
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->currentPaneIndex(), 0);
    EXPECT_TRUE(m_main->childControllers().contains(preferences.data()));

    // The class names stand in the order of the pane indexes, so moving a pane in the window means
    // moving its name here.
    const char *panes[] = {"ManageDatabasesViewController", "SecurityViewController", "OptionsViewController",
                           "AppearanceViewController",      "AutofillViewController", "AutoBackupViewController"};
    for (int i = 0; i < PreferencesWindowController::PaneCount; ++i) {
        // Triggering the action does what a click on the item does. Item 0 is triggered while its
        // pane is already showing and must stay checked.
        preferences->toolbarItem(i)->trigger();
        EXPECT_EQ(preferences->currentPaneIndex(), i);
        EXPECT_TRUE(preferences->toolbarItem(i)->isChecked());
        EXPECT_EQ(preferences->window()->windowTitle(), preferences->toolbarItem(i)->text());
        EXPECT_STREQ(preferences->paneWidget(i)->metaObject()->className(), panes[i]);
    }
    // The loop above ended on pane 5, and indexes outside 0 to 5 leave it there.
    for (const int outside : {-1, 6}) {
        preferences->showTab(outside);
        EXPECT_EQ(preferences->currentPaneIndex(), 5);
    }

    // Asked again while open: the same window and the same pane views.
    QWidget *security = preferences->paneWidget(1);
    showPane(1);
    EXPECT_EQ(PreferencesWindowController::current(), preferences.data());
    EXPECT_EQ(preferences->paneWidget(1), security);

    // After a close the next request builds a fresh window on the first pane.
    preferences->close();
    spinEventLoop(20);
    // The QPointer turns null only when the controller is really destroyed, which a hidden but
    // living window would not pass.
    EXPECT_FALSE(preferences);
    showPane(0);
    ASSERT_TRUE(PreferencesWindowController::current());
    EXPECT_EQ(PreferencesWindowController::current()->currentPaneIndex(), 0);
    // Panes are built when first shown, so the fresh window has none at index 1 yet.
    EXPECT_FALSE(PreferencesWindowController::current()->paneWidget(1));
}

// A screen reader works the toolbar through each item's accessible actions: every one of them
// switches to the item's pane.
TEST_F(PreferencesWindowTest, TheToolbarItemsAccessibleActionsSwitchThePane) {
    showPane(0);
    PreferencesWindowController *preferences = PreferencesWindowController::current();
    ASSERT_TRUE(preferences);
    auto *toolbar = preferences->window()->findChild<QToolBar *>(QStringLiteral("toolbar"));
    ASSERT_TRUE(toolbar);
    for (const int index : {2, 1, 3}) {
        // A screen reader meets the button that the toolbar made for the action, not the QAction
        // itself, so the test has to ask for that widget.
        QWidget *item = toolbar->widgetForAction(preferences->toolbarItem(index));
        ASSERT_TRUE(item);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        for (const QString &action : actions) {
            // Going back to pane 0 before each action means that the item's pane, which is never 0
            // here, can only appear through the action.
            showPane(0);
            ASSERT_EQ(preferences->currentPaneIndex(), 0);
            accessible->actionInterface()->doAction(action);
            // An accessible action may take effect later, through the event loop, so the result is
            // awaited and not read at once.
            EXPECT_TRUE(waitUntil([&] { return preferences->currentPaneIndex() == index; }))
                << action.toStdString() << " on item " << index;
        }
    }
}

TEST_F(PreferencesWindowTest, EscapeAndTheCloseShortcutCloseTheWindow) {
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
        showPane(1);
        QPointer<PreferencesWindowController> preferences = PreferencesWindowController::current();
        ASSERT_TRUE(preferences);
        QWidget *window = preferences->window();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Keys go to the focused widget, as they do from a real keyboard, so a pane's control that
        // swallowed Escape would make this fail. Without a focused widget the window gets the key.
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, keys.key(), keys.keyboardModifiers());
        spinEventLoop(20);
        EXPECT_FALSE(preferences) << keys.key();
    }
}

TEST_F(PreferencesWindowTest, TheWindowBuildsThePanesItWasGiven) {
    // Only the factory for pane 0 is given. That is enough, because the other panes are not built
    // until they are shown.
    PreferencesWindowController::showPane(0, {.databases = [] {
                                              auto *pane = new QLabel;
                                              pane->setObjectName(QStringLiteral("givenPane"));
                                              return pane;
                                          }});
    EXPECT_EQ(PreferencesWindowController::current()->paneWidget(0)->objectName(), QStringLiteral("givenPane"));
}

TEST_F(PreferencesWindowTest, WithoutAMainWindowThePreferencesDoNotOpen) {
    // The fixture has opened the main window, so it has to be closed and destroyed first.
    m_main->close();
    spinEventLoop(20);
    showPane(2);
    EXPECT_FALSE(PreferencesWindowController::current());
}

TEST(SecurityPaneTest, AutoLockBeyondTheSliderIsKeptUntilTheUserMovesIt) {
    // The pane works on the shared settings instance, so the test sets and reads the same object.
    SettingsModel &settings = SettingsModel::instance();
    settings.setAutoLock(90);
    SecurityViewController pane;
    auto *slider = pane.findChild<QSlider *>(QStringLiteral("auto_lock_setting"));
    ASSERT_TRUE(slider);
    // The slider ends at 60 and shows 90 as 60. That limited value must not flow back into the
    // settings when the pane is built, or opening the preferences would shorten the user's time.
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(settings.autoLock(), 90);
    // The text comes from the setting, not from the slider, and so still says 90.
    EXPECT_TRUE(pane.findChild<QLabel *>(QStringLiteral("autoLockField"))->text().contains(QStringLiteral("90")));
    slider->setValue(10);
    EXPECT_EQ(settings.autoLock(), 10);

    // The greyed auto-lock text follows locking on leaving at once.
    auto *lockInBackground = pane.findChild<QAbstractButton *>(QStringLiteral("lock_in_background_button"));
    // setChecked() emits toggled() but not clicked(), so the pane has to listen to the former for
    // this to work.
    lockInBackground->setChecked(true);
    EXPECT_FALSE(pane.findChild<QLabel *>(QStringLiteral("autoLockField"))->isEnabled());
    lockInBackground->setChecked(false);
    EXPECT_TRUE(pane.findChild<QLabel *>(QStringLiteral("autoLockField"))->isEnabled());
    settings.setAutoLock(5);

    // Without biometric unlock (Linux) its check box and the period it governs are not shown.
    const bool biometrics = TouchIDModel::isAvailable();
    // The pane is never shown here, so isVisible() would be false for everything. isVisibleTo()
    // tells whether the widget would appear if the pane did.
    EXPECT_EQ(pane.findChild<QWidget *>(QStringLiteral("touch_id_button"))->isVisibleTo(&pane), biometrics);
    EXPECT_EQ(pane.findChild<QWidget *>(QStringLiteral("require_password_setting"))->isVisibleTo(&pane), biometrics);

    // Beside fast unlock, what turning it on costs: the master password kept in the keyring.
    const auto *note = pane.findChild<QLabel *>(QStringLiteral("stored_password_note"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisibleTo(&pane));
    EXPECT_EQ(note->text(), Strings::localized(QStringLiteral("stored_password_note")));
}

TEST(AppearancePaneTest, BackgroundChoiceShowsItsControlsAndATextureSetsTheTextColour) {
    QTemporaryDir documents;
    // An empty folder, so no stored picture exists when the picture background is chosen below.
    Paths::setDocumentsDirectory(documents.path());
    SettingsModel &settings = SettingsModel::instance();
    settings.setLockScreenBackground(0);
    AppearanceViewController pane;
    // Needed because isVisible() is true only when the parents are on screen too.
    pane.show();
    auto *textureButton = pane.findChild<QPushButton *>(QStringLiteral("select_texture_button"));
    auto *imageButton = pane.findChild<QPushButton *>(QStringLiteral("select_image_button"));
    auto *preview = pane.findChild<QLabel *>(QStringLiteral("previewImage"));
    EXPECT_FALSE(textureButton->isVisible());
    EXPECT_FALSE(preview->isVisible());

    pane.setBackgroundIndex(1);
    EXPECT_TRUE(textureButton->isVisible());
    EXPECT_FALSE(imageButton->isVisible());
    // Textures 5 and 6 lie on either side of the change in suggested colour, so the text setting
    // and its popup must both move from 0 to 1.
    for (const auto &[texture, text] : {std::pair{5, 0}, std::pair{6, 1}}) {
        pane.textureDidSelect(texture);
        EXPECT_EQ(settings.lockScreenTexture(), texture);
        EXPECT_EQ(settings.lockScreenText(), text);
        EXPECT_EQ(pane.findChild<QComboBox *>(QStringLiteral("lock_screen_text_prompt"))->currentIndex(), text);
    }
    EXPECT_FALSE(preview->pixmap().isNull());

    // The picture background without a stored picture previews nothing.
    pane.setBackgroundIndex(2);
    EXPECT_TRUE(imageButton->isVisible());
    // Also shows that the texture's preview from the step before is cleared.
    EXPECT_TRUE(preview->pixmap().isNull());
    settings.setLockScreenBackground(0);
}

TEST(TextureSheetTest, ReleaseInsideAPressedTexturePicksItAndADragOutPicksNothing) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto *sheet = new SelectTextureSheetController;
    // Starts at a value that is no texture, so that a callback that did not run cannot pass for a
    // pick.
    int texture = -2;
    int completions = 0;
    sheet->beginSheet(&parent, [&] {
        // The texture is read inside the callback, so the test does not use the sheet after it has
        // finished.
        texture = sheet->texture();
        ++completions;
    });
    // Cells are named after their files, which count from 1, so this one is texture index 3.
    auto *cell = sheet->dialog()->findChild<TextureCell *>(QStringLiteral("texture_4.jpg"));
    ASSERT_TRUE(cell);
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(5, 5));
    // The point lies outside the cell, but the event still goes to it, as a mouse button pressed
    // in a widget also delivers its release there.
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(completions, 0);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
    spinEventLoop(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(texture, 3);
}

TEST(AboutWindowTest, OneWindowWhileOpenAndAFreshOneAfterClosing) {
    AboutWindowController::showAbout();
    QPointer<AboutWindowController> about = AboutWindowController::current();
    ASSERT_TRUE(about);
    // A second request while the window is open returns to the same controller and does not build
    // another.
    AboutWindowController::showAbout();
    EXPECT_EQ(AboutWindowController::current(), about.data());
    EXPECT_TRUE(about->window()
                    ->findChild<QLabel *>(QStringLiteral("supportField"))
                    ->text()
                    .contains(QStringLiteral("mailto:")));
    about->close();
    spinEventLoop(20);
    EXPECT_FALSE(about);
    EXPECT_FALSE(AboutWindowController::current());
}

// A dark system palette and a larger system font: the windows take their colours from the palette
// and grow with the font instead of clipping their texts.
TEST(DarkPaletteTest, TheAboutHeaderAndRevealedDigitsFollowADarkPaletteAndALargerFont) {
    // Both belong to the whole application and are put back at the end, or later tests would run
    // dark and enlarged.
    const QPalette savedPalette = QApplication::palette();
    const QFont savedFont = QApplication::font();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x1d, 0x3b, 0x70)); // a dark accent: 1.6:1 on the window
    QApplication::setPalette(dark);
    QFont larger = savedFont;
    larger.setPointSizeF(savedFont.pointSizeF() * 1.5);
    QApplication::setFont(larger);

    // Opened after the palette and the font are set, so the window is built with both.
    AboutWindowController::showAbout();
    QPointer<AboutWindowController> about = AboutWindowController::current();
    ASSERT_TRUE(about);
    auto *banner = about->window()->findChild<BackgroundView *>(QStringLiteral("bannerView"));
    ASSERT_TRUE(banner);
    // The banner has to take the palette's Base colour; a fixed light colour would stay bright in
    // a dark window.
    EXPECT_EQ(banner->backgroundColor(), dark.color(QPalette::Base));
    for (QLabel *label : about->window()->findChildren<QLabel *>()) {
        // Skips labels whose size hint says nothing about clipping: hidden or empty ones, those
        // that wrap onto more lines, and those with markup.
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || label->text().contains(u'<'))
            continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << "clipped: " << label->text().toStdString();
    }
    // Setting the environment variable saves a picture of the dark window for looking at;
    // otherwise nothing is written.
    if (!qEnvironmentVariableIsEmpty("KESTROVA_SCREENSHOTS"))
        about->window()->grab().save(QStringLiteral("/tmp/about_dark.png"));
    about->close();
    spinEventLoop(20);

    const QColor digits = WidgetUtils::readableAccent(dark, dark.color(QPalette::Window));
    // The dark accent has to be adjusted until it reaches at least 4.5:1 on the window. The next
    // check shows that the raw accent is below 2:1, so the first cannot pass with the colour
    // unchanged.
    EXPECT_GE(WidgetUtils::contrastRatio(digits, dark.color(QPalette::Window)), 4.5);
    EXPECT_LT(WidgetUtils::contrastRatio(dark.color(QPalette::Highlight), dark.color(QPalette::Window)), 2.0);
    // A light palette whose accent already reads keeps it.
    QPalette light;
    light.setColor(QPalette::Highlight, QColor(0x00, 0x55, 0xaa));
    // This blue has a contrast of about 7.3:1 on white, above 4.5:1, so it comes back unchanged.
    EXPECT_EQ(WidgetUtils::readableAccent(light, Qt::white), QColor(0x00, 0x55, 0xaa));

    QApplication::setPalette(savedPalette);
    QApplication::setFont(savedFont);
}

// Every pane shows whole at the usual font; at a much larger one the window stays within the screen and
// the pane scrolls instead.
TEST_F(PreferencesWindowTest, EveryPaneFitsTheScreenAndScrollsOnlyWhenItMust) {
    const QFont savedFont = QApplication::font();
    for (const double scale : {1.0, 2.5}) {
        QFont font = savedFont;
        font.setPointSizeF(savedFont.pointSizeF() * scale);
        QApplication::setFont(font);
        for (int i = 0; i < PreferencesWindowController::PaneCount; ++i) {
            // The first call opens the window and the later ones switch panes in it.
            showPane(i);
            PreferencesWindowController *preferences = PreferencesWindowController::current();
            ASSERT_TRUE(preferences);
            QWidget *window = preferences->window();
            window->show();
            spinEventLoop(20);
            // A scroll area puts its content into a viewport, so the pane's parent is the viewport
            // and the next one up is the scroll area. The cast gives null if the pane is not
            // wrapped that way.
            auto *scroller = qobject_cast<QScrollArea *>(preferences->paneWidget(i)->parentWidget()->parentWidget());
            ASSERT_TRUE(scroller);
            EXPECT_LE(window->height(), window->screen()->availableGeometry().height()) << "pane " << i;
            // At 2.5 times the size some panes may need their scroll bar and others not, so only
            // the window's height is checked there.
            if (scale == 1.0) {
                EXPECT_FALSE(scroller->verticalScrollBar()->isVisible()) << "pane " << i;
            }
        }
        // Closing makes the next scale build a new window, with its panes laid out in the new font
        // from the start.
        PreferencesWindowController::current()->close();
        spinEventLoop(20);
    }
    QApplication::setFont(savedFont);
}
