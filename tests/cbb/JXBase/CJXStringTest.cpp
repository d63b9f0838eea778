#include "JXBase/CJXString.h"

#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CJXString, EqualityCloneAndFormatting)
{
    EXPECT_TRUE(CJXString::IsEqual(nullptr, ""));
    EXPECT_TRUE(CJXString::IsEqual("onvif", "onvif"));
    EXPECT_FALSE(CJXString::IsEqual("onvif", "ONVIF"));
    EXPECT_TRUE(CJXString::IsEqual("onvif", "ONVIF", true));
    EXPECT_FALSE(CJXString::IsEqual("onvif", "onvi", true));

    char* copy = CJXString::Clone("name");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "name");
    std::free(copy);
    EXPECT_EQ(CJXString::Clone(nullptr), nullptr);

    CJXString text;
    text.Format("%s(%d)", "Edit", 7).AppendFormat("-->%02d", 3);
    EXPECT_STREQ(text.c_str(), "Edit(7)-->03");
    EXPECT_TRUE(text.IsEqual("Edit(7)-->03"));
    EXPECT_EQ(CJXString(QString::fromUtf8("\xc3\xa9")).GetLength(), 2u);
}

TEST(CJXString, ReplaceAndFind)
{
    CJXString locator("tovi://h/authen=a&b/cloudid=X/mode=file");
    const long from = locator.Find("/authen=");
    const long to = locator.Find("/cloudid=");
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    EXPECT_EQ(locator.Replace(from, to - from, "/authen=u&p"), kJXOk);
    EXPECT_STREQ(locator.c_str(), "tovi://h/authen=u&p/cloudid=X/mode=file");
    EXPECT_EQ(locator.Replace(1000, 1, "x"), kJXErrParam);

    CJXString masked("a*****b*****");
    EXPECT_EQ(masked.Replace("*****", "pw"), 2);
    EXPECT_STREQ(masked.c_str(), "apwbpw");
    EXPECT_EQ(masked.Replace("", "x"), 0);
}

TEST(CJXString, LocalCodePageCopyRefusesToCut)
{
    char buffer[8];
    EXPECT_EQ(CJXString::UTF82Multi("abc", buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(CJXString::UTF82Multi("12345678", buffer, sizeof(buffer)), kJXErrSize);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CJXString::UTF82Multi("abc", nullptr, 4), kJXErrParam);
}
