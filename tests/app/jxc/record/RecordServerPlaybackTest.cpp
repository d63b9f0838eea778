// The single-file playback dialog of a record server against a simulated record server.
#include "record/server/RecordServerPlayback.h"

#include "support/DevsimLauncher.h"
#include "ui_RecordServerPlayback.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "JXSRecord/JXSRecord.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSlider>
#include <QTest>
#include <QUrl>

TEST(RecordServerPlaybackTest, WithoutAFileNothingPlays)
{
    RecordServerPlayback dialog;
    // With no SetRecordFile call beforehand, StartPlay must refuse with -1 and leave no player
    // behind.
    EXPECT_EQ(dialog.StartPlay(), -1);
    EXPECT_EQ(dialog.Player(), nullptr);
    EXPECT_EQ(dialog.size(), QSize(1024, 600));
}

TEST(RecordServerPlaybackTest, ARecordFilePlaysAndTheSliderFollows)
{
    // Two days of recordings are requested so that the search for yesterday further down has
    // something to find.
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("record-server"), QStringLiteral("--record-days"),
                        QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QUrl address;
    address.setScheme(QStringLiteral("vmsr"));
    address.setHost(QStringLiteral("127.0.0.1"));
    address.setPort(sim.httpPort());
    address.setUserName(sim.user());
    address.setPassword(sim.password());
    const QByteArray url = address.toString().toUtf8();
    RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
    setting->SetCUID(QStringLiteral("PLAY0001"));
    // Each of the seven days is scheduled in full, 0 to 86400 seconds, so the result doesn't
    // depend on the weekday the test runs on.
    for (int day = 0; day < 7; ++day)
        setting->GetSchedule(IVMSDataCHNRec::REC_EVENT)->Add(day, 0, 86400);
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    settings->Add(setting.get());
    // The channel is made known to the record server before its files are searched.
    ASSERT_EQ(JXSRSyncChannels(url.constData(), settings.get(), kJXSRTimeoutMs), 0);
    IJXFSSearchParam param(1);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    param.SetTimeS(CJXTime::FromQDateTime(QDateTime(yesterday, QTime(0, 0))));
    param.SetTimeE(CJXTime::FromQDateTime(QDateTime(yesterday, QTime(23, 59, 59))));
    IVMSList* raw = nullptr;
    ASSERT_EQ(JXSRGetFileInfo(url.constData(), &param, &raw, kJXSRTimeoutMs), 0);
    // Holds the list for the rest of the test, because the file pointer taken from it below is a
    // plain borrowed one.
    const RefPtr<IVMSList> files(raw);
    ASSERT_GT(files->GetCount(), 0);
    auto* file = dynamic_cast<IJXRFileInfoAV*>(files->At(0));
    ASSERT_NE(file, nullptr);

    RecordServerPlayback dialog;
    dialog.SetRecordFile(file);
    dialog.show();
    ASSERT_EQ(dialog.StartPlay(), 0);
    EXPECT_TRUE(dialog.GetTitle().startsWith(QStringLiteral("K4781_CUID: PLAY0001K4782_--->K3706_FileName : ")))
        << dialog.GetTitle().toStdString();
    // a file of an hour at most: a few seconds in, the slider is still at its start but the player runs
    QDeadlineTimer deadline(20000);
    CJXTime now;
    // Polls until the player reports a non-empty time or 20 seconds pass. qWait keeps the event
    // loop running meanwhile, and the assertion after the loop tells a timeout from a start.
    while ((JXPlayerGetPlaybackTime(dialog.Player(), &now) != 0 || now.IsEmpty()) && !deadline.hasExpired())
        QTest::qWait(100);
    ASSERT_FALSE(now.IsEmpty());
    QTest::qWait(1200);
    EXPECT_LE(dialog.Form()->m_player_slider->value(), 5);
    // the end of the file stops the player and puts the slider back
    dialog.Form()->m_player_slider->setValue(50);
    // The signal is emitted by hand, which spares the test from playing the file to its end.
    emit dialog.OnEmitStopPlay();
    EXPECT_EQ(dialog.Form()->m_player_slider->value(), 0);
}
