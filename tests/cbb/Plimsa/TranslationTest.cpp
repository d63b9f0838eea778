/*
 * Checks what text a key is shown as in two states of the translator: with no language loaded,
 * where the text is made from the key itself, and with English loaded and installed in the
 * application.
 */
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(TranslationTest, KeyWithoutTextShowsItsName)
{
    struct Case {
        const char* key;
        const char* shown;
    };
    // The K-number prefix is dropped, an inner capital starts a new lower-case word, and text
    // without such a prefix gives an empty string.
    const Case cases[] = {
        {"K0007_Add", "Add"},
        {"K2015_StartWithLastState", "Start with last state"},
        {"K9290_Broadcast_Broadcast", "Broadcast Broadcast"},
        {"plain text", ""},
    };
    VMSTranslator translator;
    for (const Case& c : cases)
        EXPECT_EQ(translator.translate("", c.key), QString::fromUtf8(c.shown)) << c.key;
}

TEST(TranslationTest, ShippedEnglishFileIsUsedThroughTr)
{
    VMSTranslator translator;
    ASSERT_TRUE(translator.LoadLanguage(QStringLiteral("en")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("Any", "K0001_OK"), QStringLiteral("OK"));
    EXPECT_EQ(QCoreApplication::translate("Any", "K0007_Add"), QStringLiteral("Add"));
    EXPECT_EQ(QCoreApplication::translate("Any", "K99999_SomethingNew"), QStringLiteral("Something new"));
    // Installation is application-wide, so it is undone before the local translator goes away.
    QCoreApplication::removeTranslator(&translator);
}
