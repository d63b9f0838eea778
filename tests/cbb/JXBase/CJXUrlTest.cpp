#include "JXBase/CJXUrl.h"

#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

#include <string>

TEST(CJXUrl, ParsesTheParts)
{
    CJXUrl url("tovi://admin:secret@192.168.1.10:8000/mode=real&idc=3&ids=1");
    EXPECT_STREQ(url.GetProtocol(), "tovi");
    EXPECT_STREQ(url.GetUser(), "admin");
    EXPECT_STREQ(url.GetPassword(), "secret");
    EXPECT_STREQ(url.GetIP(), "192.168.1.10");
    EXPECT_EQ(url.GetPort(), 8000);
    EXPECT_STREQ(url.GetPath(), "/mode=real&idc=3&ids=1");
    EXPECT_STREQ(url.GetURLFull().c_str(), "tovi://admin:secret@192.168.1.10:8000/mode=real&idc=3&ids=1");
}

TEST(CJXUrl, OddCredentialsSurviveARoundTripAndCannotChangeTheAddress)
{
    struct Case
    {
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"admin", "p@ss:w/rd?#x"},     {"us er", "100%"}, {"a@b.c", "::"},
        {"name", "\xc3\xa9t\xc3\xa9"}, {"x", "*****"},    {"", "onlypwd"},
        {"user&1", "a=b;c"},
    };
    for (const Case& c : cases) {
        CJXUrl url("rtsp://10.0.0.2:554/cam/realmonitor?channel=1#frag");
        url.SetUser(c.user, c.password);
        const CJXString full = url.GetURLFull();

        CJXUrl parsed;
        ASSERT_EQ(parsed.Setup(full.c_str()), kJXOk) << full.c_str();
        EXPECT_STREQ(parsed.GetUser(), c.user) << full.c_str();
        EXPECT_STREQ(parsed.GetPassword(), c.password) << full.c_str();
        EXPECT_STREQ(parsed.GetIP(), "10.0.0.2") << full.c_str();
        EXPECT_EQ(parsed.GetPort(), 554);
        EXPECT_STREQ(parsed.GetPath(), "/cam/realmonitor?channel=1#frag") << full.c_str();
        EXPECT_STREQ(parsed.GetURLFull().c_str(), full.c_str());
    }
}

TEST(CJXUrl, DisplayFormMasksThePassword)
{
    CJXUrl url("http://127.0.0.1:8080/wmkcgi");
    url.SetUser("admin", "top:secret");
    const std::string shown = url.GetURL().c_str();
    EXPECT_EQ(shown, "http://admin:*****@127.0.0.1:8080/wmkcgi");
    EXPECT_EQ(shown.find("secret"), std::string::npos);

    url.SetUser("admin", "");
    EXPECT_STREQ(url.GetURL().c_str(), "http://admin@127.0.0.1:8080/wmkcgi");
    url.SetUser(nullptr, nullptr);
    EXPECT_STREQ(url.GetURLFull().c_str(), "http://127.0.0.1:8080/wmkcgi");
}

TEST(CJXUrl, KeepsAMaskedPlaceholderLiteralForLaterReplacement)
{
    CJXUrl url("tovi://admin:*****@dev.example:80/mode=real");
    EXPECT_STREQ(url.GetPassword(), "*****");
    EXPECT_STREQ(url.GetURLFull().c_str(), "tovi://admin:*****@dev.example:80/mode=real");
}

TEST(CJXUrl, ParsesTable)
{
    struct Case
    {
        const char* text;
        int result;
        const char* protocol;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://host", kJXOk, "http", "host", 0, ""},
        {"https://[fe80::1]:443/x", kJXOk, "https", "fe80::1", 443, "/x"},
        {"192.168.0.5:80/path", kJXOk, "", "192.168.0.5", 80, "/path"},
        {"vmsr://u@h:1/a?b", kJXOk, "vmsr", "h", 1, "/a?b"},
        {"", kJXErrParam, "", "", 0, ""},
        {"http://", kJXErrFormat, "", "", 0, ""},
        {"http://host:99999/", kJXErrFormat, "", "", 0, ""},
        {"http://host:8a/", kJXErrFormat, "", "", 0, ""},
        {"://host", kJXErrFormat, "", "", 0, ""},
        {"ht tp://host", kJXErrFormat, "", "", 0, ""},
        {"http://[::1/", kJXErrFormat, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        CJXUrl url;
        EXPECT_EQ(url.Setup(c.text), c.result) << c.text;
        EXPECT_STREQ(url.GetProtocol(), c.protocol) << c.text;
        EXPECT_STREQ(url.GetIP(), c.host) << c.text;
        EXPECT_EQ(url.GetPort(), c.port) << c.text;
        EXPECT_STREQ(url.GetPath(), c.path) << c.text;
    }
    EXPECT_STREQ(CJXUrl("https://[fe80::1]:443/x").GetURLFull().c_str(), "https://[fe80::1]:443/x");
}

TEST(CJXUrl, BuildURLSetsCredentialsOrFails)
{
    CJXString out;
    EXPECT_TRUE(CJXUrl::BuildURL(out, "rtsp://10.1.1.1:554/live", "op", "a@b"));
    EXPECT_STREQ(out.c_str(), "rtsp://op:a%40b@10.1.1.1:554/live");
    EXPECT_FALSE(CJXUrl::BuildURL(out, "", "op", "x"));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_FALSE(CJXUrl::BuildURL(out, nullptr, "op", "x"));
}
