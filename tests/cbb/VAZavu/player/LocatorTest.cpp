#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuLocator.h"

#include <gtest/gtest.h>

TEST(MediaAddressTest, ParsesDeviceLiveAddress)
{
    MediaAddress a;
    ASSERT_EQ(0, ParseMediaAddress("tovi://admin:p%40ss%3Aw@10.0.0.5:6000/mode=real&idc=3&ids=2/tls=1", &a));
    EXPECT_EQ("tovi", a.scheme);
    EXPECT_EQ("admin", a.user);
    EXPECT_EQ("p@ss:w", a.password);
    EXPECT_EQ("10.0.0.5", a.host);
    EXPECT_EQ(6000, a.port);
    EXPECT_EQ("real", a.mode);
    EXPECT_EQ(3, a.channel);
    EXPECT_EQ(2, a.stream);
    EXPECT_TRUE(a.tls);
    EXPECT_EQ("https://10.0.0.5:6000/wmkmedia/live?idc=3&ids=2", BuildLiveHttpUrl(a));
}

TEST(MediaAddressTest, DefaultsWithoutPasswordPortAndChannel)
{
    MediaAddress a;
    ASSERT_EQ(0, ParseMediaAddress("tovi://admin@[::1]/mode=real", &a));
    EXPECT_EQ("admin", a.user);
    EXPECT_TRUE(a.password.isEmpty());
    EXPECT_EQ("::1", a.host);
    EXPECT_EQ(kTsDefaultPort, a.port);
    EXPECT_EQ(1, a.channel);
    EXPECT_EQ(1, a.stream);
}

struct OddAddress
{
    const char* text;
    int expected;
};

class OddAddressTest : public ::testing::TestWithParam<OddAddress>
{
};

TEST_P(OddAddressTest, AnswersCodeWithoutCrash)
{
    MediaAddress a;
    EXPECT_EQ(GetParam().expected, ParseMediaAddress(GetParam().text, &a)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddAddressTest,
    ::testing::Values(OddAddress{"", JXPLAYER_ERR_ARGUMENT}, OddAddress{"tovi", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"://host", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"http://host/live", JXPLAYER_ERR_UNSUPPORTED},
                      OddAddress{"file:///etc/passwd", JXPLAYER_ERR_UNSUPPORTED},
                      OddAddress{"tovi://", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://u:p@/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:0/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:70000/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:80x/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:80/mode=real&idc=abc", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:80/mode=real&idc=1&ids=9", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h:80/mode=real&idc=-1", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://ho st:80/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://h\n:80/", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://[::1/mode=real", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"tovi://a@b@h:80/mode=real&&&=&idc=", JXPLAYER_ERR_ARGUMENT},
                      OddAddress{"RTSP://cam:554/stream", 0}, OddAddress{"tovi://h/", 0}));

TEST(MediaAddressTest, StreamSwitchAndRedaction)
{
    EXPECT_EQ("tovi://u:p@h:1/mode=real&idc=2&ids=2",
              ReplaceStreamNumber("tovi://u:p@h:1/mode=real&idc=2&ids=1", 2));
    EXPECT_EQ("tovi://h:1/mode=real&idc=1", RedactAddress("tovi://user:secret@h:1/mode=real&idc=1"));
    EXPECT_EQ("rtsp://cam/x/authen=*/cloudid=5", RedactAddress("rtsp://u:pw@cam/x/authen=u&pw/cloudid=5"));
}

TEST(LocalLocatorTest, ParsesWriteForm)
{
    LocalLocator l;
    ASSERT_EQ(0, ParseLocalLocator("filew://local/type=rec&format=mp4&time=600&pathname=/data/R&D rec"
                                   "&filename=cam 1.mp4",
                                   &l));
    EXPECT_TRUE(l.write);
    EXPECT_EQ("rec", l.type);
    EXPECT_EQ("mp4", l.format);
    EXPECT_EQ(600, l.packSeconds);
    EXPECT_EQ("/data/R&D rec", l.pathname);
    EXPECT_EQ("cam 1.mp4", l.filename);
    EXPECT_EQ("/data/R&D rec/cam 1.mp4", LocalLocatorFilePath(l));
}

TEST(LocalLocatorTest, ParsesReadFormAndAddsSuffix)
{
    LocalLocator l;
    ASSERT_EQ(0, ParseLocalLocator("filer://local/type=rec&format=mp4&filename=/v/a.mp4", &l));
    EXPECT_FALSE(l.write);
    EXPECT_EQ("/v/a.mp4", LocalLocatorFilePath(l));
    ASSERT_EQ(0, ParseLocalLocator("filew://local/type=pic&format=bmp&pathname=/p&filename=shot", &l));
    EXPECT_EQ("/p/shot.bmp", LocalLocatorFilePath(l));
}

struct OddLocator
{
    const char* text;
    int expected;
    const char* path; // expected file path when parsed
};

class OddLocatorTest : public ::testing::TestWithParam<OddLocator>
{
};

TEST_P(OddLocatorTest, StaysInsideItsFolder)
{
    LocalLocator l;
    const int rc = ParseLocalLocator(GetParam().text, &l);
    EXPECT_EQ(GetParam().expected, rc) << GetParam().text;
    if (rc == 0) {
        EXPECT_EQ(QString::fromUtf8(GetParam().path), LocalLocatorFilePath(l)) << GetParam().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddLocatorTest,
    ::testing::Values(
        OddLocator{"", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://remote/type=rec&format=mp4&pathname=/a&filename=b", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/format=mp4&type=rec&pathname=/a&filename=b", 0, "/a/b.mp4"},
        OddLocator{"filew://local/junk&type=rec&format=mp4&pathname=/a&filename=b", JXPLAYER_ERR_ARGUMENT,
                   ""},
        OddLocator{"filew://local/type=rec&format=exe&pathname=/a&filename=b", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/type=pic&format=mp4&pathname=/a&filename=b", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/type=rec&format=mp4&filename=b", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/type=rec&format=mp4&time=-5&pathname=/a&filename=b", JXPLAYER_ERR_ARGUMENT,
                   ""},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a&filename=../../etc/passwd", 0,
                   "/a/passwd.mp4"},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a&filename=..", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a&filename=x\\..\\y.mp4", 0, "/a/y.mp4"},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a/../../etc&filename=b", 0, ""},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=relative&filename=b", 0, ""},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a&filename=b&pathname=/etc",
                   JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filew://local/type=rec&format=mp4&pathname=/a&filename=\x01", JXPLAYER_ERR_ARGUMENT, ""},
        OddLocator{"filer://local/type=rec&format=mp4&filename=rel.mp4", 0, ""},
        OddLocator{"filer://local/type=rec&format=mp4", JXPLAYER_ERR_ARGUMENT, ""}));

TEST(LocalLocatorTest, SanitizesNamesFromOutside)
{
    EXPECT_EQ("passwd", SanitizeFileName("../../etc/passwd"));
    EXPECT_EQ("ab.mp4", SanitizeFileName("a&b=.mp4"));
    EXPECT_EQ("", SanitizeFileName("..."));
    EXPECT_EQ("name.dav", SanitizeFileName("C:\\rec\\name.dav"));
}
