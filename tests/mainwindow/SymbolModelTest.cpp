/*
 * Checks two jobs of the symbol catalogue: choosing a card brand from the leading digits of a
 * number, and mapping symbol names to icon files found under a root folder. The folder tests lay
 * out a temporary tree, build a model on it and query groups, names and paths. The last test
 * queries the shared built-in instance, where the brand strings must also work as symbol names.
 */
#include "mainwindow/SymbolModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Creates an empty file, so the model can only go by paths and names. The parent folders come
// first because opening a file for writing does not create them. A failed assertion leaves this
// helper only; the calling test carries on.
void touch(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
} // namespace

// A short prefix is enough: "38" and "300" already give a brand. Ranges have sharp edges, as 2720
// is still mastercard while 2721 has no brand. Numbers starting with 6 are split: 6011, 6441 and
// 6500 go to discover, 6200 and 6304 to meastro. A leading space prevents a match, so the input is
// not trimmed.
TEST(SymbolModelTest, CreditCardBrandsFollowTheNumbersPrefixInOrder) {
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("4111 1111 1111 1111"), QStringLiteral("visa")},
        {QStringLiteral(" 4111 1111 1111 1111"), std::nullopt},
        {QStringLiteral("2221000000000009"), QStringLiteral("mastercard")},
        {QStringLiteral("2720990000000000"), QStringLiteral("mastercard")},
        {QStringLiteral("5500000000000004"), QStringLiteral("mastercard")},
        {QStringLiteral("2721000000000000"), std::nullopt},
        {QStringLiteral("2200"), QStringLiteral("mir")},
        {QStringLiteral("2204"), QStringLiteral("mir")},
        {QStringLiteral("6011000000000004"), QStringLiteral("discover")},
        {QStringLiteral("6500"), QStringLiteral("discover")},
        {QStringLiteral("6441"), QStringLiteral("discover")},
        {QStringLiteral("6304"), QStringLiteral("meastro")},
        {QStringLiteral("5018"), QStringLiteral("meastro")},
        {QStringLiteral("6200"), QStringLiteral("meastro")},
        {QStringLiteral("3530"), QStringLiteral("jcb")},
        {QStringLiteral("3528"), QStringLiteral("jcb")},
        {QStringLiteral("3095"), QStringLiteral("diners_club")},
        {QStringLiteral("300"), QStringLiteral("diners_club")},
        {QStringLiteral("38"), QStringLiteral("diners_club")},
        {QStringLiteral("34"), QStringLiteral("amex")},
        {QStringLiteral("37"), QStringLiteral("amex")},
        {QString(), std::nullopt},
    };
    // The number is streamed into the failure message, since all cases share this one line.
    for (const auto &[number, brand] : cases)
        EXPECT_EQ(SymbolModel::creditCardSymbolForNumber(number), brand) << number.toStdString();
}

TEST(SymbolModelTest, ScansGroupsAndResolvesNames) {
    QTemporaryDir root;
    touch(root.filePath(QStringLiteral("Symbols/web/globe.svg")));
    touch(root.filePath(QStringLiteral("Symbols/web/brands/shop.svg")));
    touch(root.filePath(QStringLiteral("Symbols/general/default.svg")));
    touch(root.filePath(QStringLiteral("Symbols/general/Upper.SVG")));
    touch(root.filePath(QStringLiteral("Symbols/general/notes.txt")));
    touch(root.filePath(QStringLiteral("Symbols/Animals/cat.svg")));
    // The tree is complete before the model is built, so the result does not depend on when the
    // folders are read.
    const SymbolModel model(root.path());

    // The folders were created in the reverse order, so this also checks sorting.
    EXPECT_EQ(model.groups(),
              (QStringList{QStringLiteral("Animals"), QStringLiteral("general"), QStringLiteral("web")}));
    // A file in a subfolder keeps the subfolder in its name, relative to the group and without the
    // extension.
    EXPECT_EQ(model.namesForGroup(QStringLiteral("web")),
              (QStringList{QStringLiteral("brands/shop"), QStringLiteral("globe")}));
    // Only a lower-case "svg" extension makes a symbol.
    EXPECT_EQ(model.namesForGroup(QStringLiteral("general")), QStringList{QStringLiteral("default")});
    EXPECT_TRUE(model.namesForGroup(QStringLiteral("missing")).isEmpty());

    // Lookup takes the name without its group, and the path returned is relative to the root with
    // a leading slash.
    EXPECT_EQ(model.pathForSymbol(QStringLiteral("brands/shop")), QStringLiteral("/Symbols/web/brands/shop.svg"));
    EXPECT_EQ(model.pathForSymbol(QStringLiteral("default")), QStringLiteral("/Symbols/general/default.svg"));
    // An unknown name falls back to the default symbol, while "empty" on the next line is the way
    // to ask for no path at all.
    EXPECT_EQ(model.pathForSymbol(QStringLiteral("unknown")), QStringLiteral("/Symbols/general/default.svg"));
    EXPECT_EQ(model.pathForSymbol(QStringLiteral("empty")), std::nullopt);
    EXPECT_TRUE(QFile::exists(model.filePathForSymbol(QStringLiteral("globe"))));
}

TEST(SymbolModelTest, NoFolderMeansNoSymbolsAndNoDefault) {
    QTemporaryDir root;
    const SymbolModel model(root.path());
    EXPECT_TRUE(model.groups().isEmpty());
    // The fallback applies only when a default symbol was found; here there is none, so the result
    // is empty.
    EXPECT_EQ(model.pathForSymbol(QStringLiteral("anything")), std::nullopt);
}

TEST(SymbolModelTest, TheBuiltInCatalogueHasTheDefaultAndEveryBrand) {
    const SymbolModel &model = SymbolModel::instance();
    // Comparing file names matters because a missing brand would still resolve, to default.svg. A
    // lookup with no value becomes an empty string and fails the comparison.
    for (const char *name :
         {"default", "visa", "mastercard", "mir", "amex", "discover", "meastro", "diners_club", "jcb"})
        EXPECT_EQ(model.pathForSymbol(QString::fromLatin1(name)).value_or(QString()).section(u'/', -1),
                  QString::fromLatin1(name) + QStringLiteral(".svg"));
}
