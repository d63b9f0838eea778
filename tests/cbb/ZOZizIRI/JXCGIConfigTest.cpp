/*
 * Exercises the C functions of a CGI session against a running simulator: log-in, queries that
 * fill fixed records, arming by channel, and refused arguments. The fixture shares one simulator
 * and its start options supply the values that the queries are compared with. Tests that lock the
 * account or take the device offline start a simulator of their own, because that state would make
 * log-ins on the shared one fail. CgiHandle closes each session at the end of its scope.
 */
#include "CgiHandle.h"

#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/TempDataDir.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// The options reappear as expected values: three channels give three record states and the list
// 1,2,3, and the access key is what the key query must return. Changing one here means changing
// those checks.
class JXCGIConfigTest : public DevsimSuite<JXCGIConfigTest, true>
{
public:
    static QStringList DevsimArguments()
    {
        return {QStringLiteral("--type"), QStringLiteral("NVR"),          QStringLiteral("--channels"),
                QStringLiteral("3"),      QStringLiteral("--access-key"), QStringLiteral("1234567890123456")};
    }
};

TEST_F(JXCGIConfigTest, LogInAnswersTheMacOverHttpAndHttps)
{
    for (bool tls : {false, true}) {
        CgiHandle cgi(s_devsim->CgiUrl(tls));
        ASSERT_EQ(cgi.result, ZOZ_OK);
        CJXString mac;
        EXPECT_EQ(JXCGIConfigLogin(cgi.handle, mac), ZOZ_OK) << JXCGIConfigGetLastError(cgi.handle);
        EXPECT_EQ(mac.ToQString(), s_devsim->mac()) << "tls " << tls;
    }
}

TEST_F(JXCGIConfigTest, WrongCredentialsGiveTheirCodes)
{
    // The device tells a wrong password from an unknown user, and the two codes must stay apart on
    // the way to the caller. A failed log-in leaves the mac empty.
    const struct
    {
        QString user;
        QString password;
        int code;
    } cases[] = {
        {s_devsim->user(), QStringLiteral("wrong"), ZOZ_ERR_PASSWORD},
        {QStringLiteral("nobody"), s_devsim->password(), ZOZ_ERR_USER},
    };
    for (const auto& testCase : cases) {
        CgiHandle cgi(s_devsim->CgiUrl(false, testCase.user, testCase.password));
        CJXString mac;
        EXPECT_EQ(JXCGIConfigLogin(cgi.handle, mac), testCase.code);
        EXPECT_TRUE(mac.IsEmpty());
    }
}

TEST_F(JXCGIConfigTest, QueriesFillTheirRecords)
{
    CgiHandle cgi(s_devsim->CgiUrl());
    ASSERT_EQ(cgi.result, ZOZ_OK);

    char key[kJXCGIExistKeySize];
    ASSERT_EQ(JXCGIConfigGetExistKey(cgi.handle, key), ZOZ_OK);
    EXPECT_STREQ(key, "1234567890123456");

    char qr[kJXCGIQRCodeSize];
    ASSERT_EQ(JXCGIConfigGetIOTQRCode(cgi.handle, qr), ZOZ_OK);
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(qr)).object();
    EXPECT_EQ(object.value(QStringLiteral("m")).toString(), QStringLiteral("DS-SIM"));
    EXPECT_FALSE(object.value(QStringLiteral("d")).toString().contains(QLatin1Char('a')));

    JXCGIIOTDeviceStatus status;
    ASSERT_EQ(JXCGIIOTConfigGetDeviceStatus(cgi.handle, &status), ZOZ_OK);
    EXPECT_EQ(QString::fromUtf8(status.mac), s_devsim->mac());
    EXPECT_GT(status.totalMB, status.freeMB);

    // Starts zeroed because the call supplies the entries itself. They belong to the caller until
    // JXCGIFreeRecordStatus, which also sets the pointer to null, so a freed list cannot be read
    // by mistake.
    JXCGIRecordStatusList list{};
    ASSERT_EQ(JXCGIGetRecordStatus(cgi.handle, &list), ZOZ_OK);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.entries[0].state, 1);
    EXPECT_EQ(list.entries[1].state, 0);
    EXPECT_EQ(list.entries[2].channel, 3);
    JXCGIFreeRecordStatus(&list);
    EXPECT_EQ(list.entries, nullptr);

    JXCGISystemGeneral general;
    ASSERT_EQ(JXCGIGetSystemGeneral(cgi.handle, &general), ZOZ_OK);
    // The clock's value changes from run to run, so the test checks just that the text parses in
    // the expected format.
    EXPECT_TRUE(
        QDateTime::fromString(QString::fromLatin1(general.dateTime), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
            .isValid());
}

TEST_F(JXCGIConfigTest, ArmsAndDisarmsTheListedChannels)
{
    CgiHandle cgi(s_devsim->CgiUrl());
    CJXString channels;
    // The list that the device reports is passed back unchanged as the channel argument below, so
    // both calls have to agree on the comma form.
    ASSERT_EQ(JXCGIGetAlmDisarmNumber(cgi.handle, channels), ZOZ_OK);
    EXPECT_EQ(channels.ToQString(), QStringLiteral("1,2,3"));
    EXPECT_EQ(
        JXCGISetAlmDisarm(cgi.handle, 0, channels.c_str(), "2026-01-01 00:00:00", "2026-01-01 08:00:00"),
        ZOZ_OK);
    // With 1 as the switch, a null channel list is accepted; the begin time may not be null, as
    // the next call shows.
    EXPECT_EQ(JXCGISetAlmDisarm(cgi.handle, 1, nullptr, "2026-01-01 00:00:00", "2026-01-01 08:00:00"),
              ZOZ_OK);
    EXPECT_EQ(JXCGISetAlmDisarm(cgi.handle, 1, nullptr, nullptr, "x"), ZOZ_ERR_ARGUMENT);
}

TEST_F(JXCGIConfigTest, CreateRefusesAddressesThatAreNoCgi)
{
    for (const char* url : {"", "tovi://a:b@127.0.0.1:80/", "ftp://127.0.0.1/", "http://", "not a url"}) {
        // A value other than null to start with: if a failed create left the handle alone, the
        // check for null would fail.
        JXCGIHANDLE handle = reinterpret_cast<JXCGIHANDLE>(0x1);
        EXPECT_EQ(JXCGIConfigCreate(&handle, url), ZOZ_ERR_ARGUMENT) << url;
        EXPECT_EQ(handle, nullptr);
    }
    EXPECT_EQ(JXCGIConfigCreate(nullptr, "http://127.0.0.1/wmkcgi/"), ZOZ_ERR_ARGUMENT);
    CJXString mac;
    EXPECT_EQ(JXCGIConfigLogin(nullptr, mac), ZOZ_ERR_ARGUMENT);
    // the handle a failed create leaves closes with a failure and no effect
    EXPECT_EQ(JXCGIConfigDelete(nullptr), ZOZ_ERR_ARGUMENT);
}

TEST_F(JXCGIConfigTest, PasswordEncryptionSuffixStillReachesTheCgi)
{
    CgiHandle cgi(s_devsim->CgiUrl() + QStringLiteral("passwordencryption"));
    CJXString mac;
    EXPECT_EQ(JXCGIConfigLogin(cgi.handle, mac), ZOZ_OK);
    EXPECT_EQ(mac.ToQString(), s_devsim->mac());
}

TEST(JXCGIConfigLockTest, RepeatedFailuresLockTheAccount)
{
    TempDataDir data;
    DevsimLauncher devsim({QStringLiteral("--lock-after"), QStringLiteral("3")});
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    CgiHandle wrong(devsim.CgiUrl(false, devsim.user(), QStringLiteral("bad")));
    CJXString mac;
    // Three failures are just what --lock-after allows, and the third still reports a wrong
    // password; the lock shows from the next attempt on.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(JXCGIConfigLogin(wrong.handle, mac), ZOZ_ERR_PASSWORD);
    // A new session with the right password is refused too, so the lock belongs to the account and
    // not to the session that failed.
    CgiHandle right(devsim.CgiUrl());
    EXPECT_EQ(JXCGIConfigLogin(right.handle, mac), ZOZ_ERR_LOCKED);
}

TEST(JXCGIConfigOfflineTest, OfflineDeviceTimesOutWithinTheLimit)
{
    TempDataDir data;
    DevsimLauncher devsim;
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    ASSERT_TRUE(devsim.SetOffline(true));
    CgiHandle cgi(devsim.CgiUrl());
    CJXString mac;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(JXCGIConfigLogin(cgi.handle, mac), ZOZ_ERR_TIMEOUT);
    // The 100 ms below the limit allow for coarse timers, the two seconds above it for a slow
    // machine.
    EXPECT_GE(clock.elapsed(), kJXCGITimeoutMs - 100);
    EXPECT_LT(clock.elapsed(), kJXCGITimeoutMs + 2000);
    EXPECT_FALSE(QString::fromUtf8(JXCGIConfigGetLastError(cgi.handle)).isEmpty());
    ASSERT_TRUE(devsim.SetOffline(false));
    // The same handle is used again: a time-out must not leave the session unusable once the
    // device is back.
    EXPECT_EQ(JXCGIConfigLogin(cgi.handle, mac), ZOZ_OK);
}
