/*
 * Checks that a view class registered under a name is created by that name, inside the given
 * parent.
 */
#include "foundation/ui/ViewLoader.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(ViewLoader, LoadsRegisteredViewsByName) {
    ViewLoader::registerView<QLabel>(QStringLiteral("TestLabelView"));
    QWidget parent;
    QWidget *view = ViewLoader::loadViewFromNibNamed(QStringLiteral("TestLabelView"), &parent);
    ASSERT_NE(qobject_cast<QLabel *>(view), nullptr);
    EXPECT_EQ(view->parentWidget(), &parent);
    // An unregistered name gives null.
    EXPECT_EQ(ViewLoader::loadViewFromNibNamed(QStringLiteral("NoSuchView")), nullptr);
}
