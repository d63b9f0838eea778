// An alarm rule made by mouse in the real client from a first start: motion on channel 1 plays the alarm
// sound, mails the guard through a real SMTP server (STARTTLS and AUTH on loopback) and plays the channel
// in the alarm preview window.
#include "support/DevsimLauncher.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/SmtpServer.h"
#include "support/TempDataDir.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;
constexpr int kArmLimitMs = 150000;
constexpr uint32_t kMotion = 0x03010002;

// A short mono 8 kHz PCM WAV.
bool WriteWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 samples = 800;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i % 20) < 10 ? 3000 : -3000);
    return out.status() == QDataStream::Ok;
}

// The body of the MIME part whose headers contain marker, base64-decoded.
QByteArray PartBody(const QByteArray& message, const QByteArray& marker)
{
    const int at = message.indexOf(marker);
    if (at < 0)
        return QByteArray();
    const int start = message.indexOf("\r\n\r\n", at) + 4;
    QByteArray encoded = message.mid(start, message.indexOf("\r\n--", start) - start);
    encoded.replace("\r\n", "");
    return QByteArray::fromBase64(encoded);
}
} // namespace

TEST(RulesFlowTest, AMotionRuleMadeByMouseSoundsMailsAndPreviews)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("IPC"), QStringLiteral("--channels"), QStringLiteral("1")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    SmtpServer smtp;
    const QString mailPassword = QStringLiteral("Mp-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    ASSERT_TRUE(smtp.Start({true, QStringLiteral("mailer"), mailPassword}));
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Gate camera"), 1, true);
    ASSERT_TRUE(WriteWav(data.filePath(QStringLiteral("alarm.wav"))));
    const QString password = MakeAdminPassword(QStringLiteral("Ru1!"));
    ASSERT_TRUE(WriteAdminSecret(data.path(), password));
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    const QString options =
        QStringLiteral(
            "login=create,auto=0,rulesflow=1,rulesdir=%1,smtpport=%2,smtptls=1,smtpuser=mailer,smtppass=%3")
            .arg(data.path())
            .arg(smtp.Port())
            .arg(mailPassword) +
        (shots.isEmpty() ? QString() : QStringLiteral(",rulesshots=%1").arg(shots));
    HookClient client(data.path(), options, data.filePath(QStringLiteral("hook.log")));
    ASSERT_TRUE(client.Start());

    ASSERT_TRUE(client.WaitForLine(QStringLiteral("rulesflow armed"), kArmLimitMs)) << client.All();
    ASSERT_FALSE(sim.RaiseEvent(1, kMotion).isEmpty());

    EXPECT_TRUE(client.Finish(kRunLimitMs));
    const std::string all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("rulesflow stuck")).isEmpty()) << all;
    const QString saved = client.Line(QStringLiteral("rulesflow saved result=0 sound=1 email=1 preview="));
    ASSERT_FALSE(saved.isEmpty()) << all;
    // the switch fills its row's picture box unsquashed (42 wide, 8 less than the row high); the Saved notice
    // covers no control
    const QString switchLine = client.Line(QStringLiteral("rulesflow switch"));
    const QRegularExpressionMatch ink =
        QRegularExpression(QStringLiteral("ink=(\\d+)x(\\d+) notices=(\\d+) over=\\[(.*)\\]$"))
            .match(switchLine);
    ASSERT_TRUE(ink.hasMatch()) << all;
    EXPECT_GE(ink.captured(1).toInt(), 38) << switchLine.toStdString();
    EXPECT_GE(ink.captured(2).toInt(), 10) << switchLine.toStdString();
    EXPECT_GE(ink.captured(3).toInt(), 1) << switchLine.toStdString();
    EXPECT_EQ(ink.captured(4), QString()) << switchLine.toStdString();
    // the camera's channel named for the alarm preview, which then played it in a window of its own size
    const QString preview = saved.section(QStringLiteral("preview=["), 1).section(QLatin1Char(']'), 0, 0);
    EXPECT_TRUE(preview.endsWith(QStringLiteral("_1")) && !preview.contains(QLatin1Char(','))) << all;
    EXPECT_FALSE(
        client.Line(QStringLiteral("rulesflow preview shown=[%1] playing=1 size=400x300").arg(preview))
            .isEmpty())
        << all;
    // The sound seam looped the chosen file.
    EXPECT_FALSE(client
                     .Line(QStringLiteral("rulesflow sound play file=[%1] loops=100")
                               .arg(data.filePath(QStringLiteral("alarm.wav"))))
                     .isEmpty())
        << all;
    EXPECT_FALSE(client.Line(QStringLiteral("rulesflow mail result=0")).isEmpty()) << all;

    ASSERT_TRUE(smtp.WaitForMessages(1, 10000));
    const QByteArray mail = smtp.Messages().first();
    EXPECT_TRUE(mail.contains("To: <guard@example.org>")) << mail.left(600).toStdString();
    EXPECT_TRUE(mail.contains("Subject: =?UTF-8?B?" +
                              QStringLiteral("Alarm \u62a5\u8b66").toUtf8().toBase64() + "?="));
    const QByteArray text = PartBody(mail, "text/plain; charset=UTF-8");
    EXPECT_TRUE(text.contains("Alarm device name : Gate camera")) << text.toStdString();
    EXPECT_TRUE(text.contains("Alarm event : Motion detection")) << text.toStdString();

    EXPECT_FALSE(QString::fromStdString(all).contains(mailPassword));
    EXPECT_FALSE(QString::fromStdString(all).contains(password));
    // No file of the data folder holds the mail password in the clear (the settings keep it sealed).
    QDirIterator files(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(mailPassword.toUtf8())) << file.fileName().toStdString();
    }
}
