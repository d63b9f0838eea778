// The two-way talk page against the simulator and the test's PulseAudio server: the microphone's audio
// reaches the talked-to channel, the device's tone is played on the PC's speaker, a busy channel is
// refused with the talk-failure notice, and the operator's microphone mute comes back after the talk.
#include "AudioFixture.h"

#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"

#include "device/tools/DeviceChanWidget.h"
#include "device/tools/JXCDeviceTreeView.h"

#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DevTreeDragMsg.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TalkThread.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXAudioDevice.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QHostAddress>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {
constexpr double kToneHz = 1000.0;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Drops a device-tree drag of a channel on the page's picture, as a tree would hand it over.
bool DropChannel(PageTwowayAudio* page, uint32_t device, int channel, bool ips, const QString& name)
{
    RefPtr<DevTreeDragMsg> message(new DevTreeDragMsg(device, channel));
    message->SetSourceType(ips ? DevTreeDragMsg::IpsChannel : DevTreeDragMsg::VideoChannel);
    message->SetChnName(name);
    QMimeData data;
    data.setData(QLatin1String(PageTwowayAudio::kDragFormat), message->ToJsonString());
    QWidget* picture = page->findChild<QWidget*>(QStringLiteral("wgtimage"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &drop);
    return drop.isAccepted();
}
} // namespace

class TalkPageTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        // the system's own microphone and speaker: the test's PulseAudio server
        JXAudioSetDevices(JXAudioDevices{});
        ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
            m_questions << text;
            return m_answer;
        });
        m_notices = std::make_unique<QSignalSpy>(&ZODUD::NotifierManager::instance(),
                                                 &ZODUD::NotifierManager::SigNotified);
    }
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        DAVIrovude::SetTalkUrl(QString(), QString());
        DAVIrovude::SetBroadcast(false);
        AudioFixture::TearDown();
    }
    QStringList NoticeTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& notice : *m_notices)
            texts << notice.at(1).toString();
        return texts;
    }
    static bool Idle()
    {
        return WaitFor([] { return ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle; });
    }

    std::unique_ptr<QSignalSpy> m_notices;
    QStringList m_questions;
    int m_answer = QMessageBox::Ok;
};

TEST_F(TalkPageTest, TalksToAChannelAndToADeviceAndPlaysTheirTone)
{
    DevsimLauncher recorder(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("2")});
    DevsimLauncher camera;
    ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    const RefPtr<IVMSDataDEV> nvr = AddDevice(SetupOf(recorder, 0, QStringLiteral("NVR"), VMS_DEV_NVR, 2, 0));
    const RefPtr<IVMSDataDEV> cam = AddDevice(SetupOf(camera, 0, QStringLiteral("Cam"), VMS_DEV_IPC, 1, 0));
    PulseServer& pulse = TestPulse();
    // the operator keeps the microphone muted between talks
    ASSERT_TRUE(pulse.SetMuted(false, true));

    PageTwowayAudio page(-1);
    page.show();
    ASSERT_TRUE(pulse.StartRecording());
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 2, false, QStringLiteral("NVR cam 2")));
    EXPECT_TRUE(page.State().talking);
    EXPECT_EQ(page.State().channelName, QStringLiteral("NVR cam 2"));
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.contains(QStringLiteral("mode=talk&idc=2")));
    EXPECT_EQ(DAVIrovude::GetTalkUrl().second, QStringLiteral("NVR cam 2"));
    EXPECT_FALSE(pulse.Muted(false)) << "a talk opens the microphone";
    EXPECT_FALSE(pulse.Muted(true));
    // the microphone's audio reaches channel 2 (one byte per sample), nothing else talks
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(2, QStringLiteral("received")) >= 4000; }));
    EXPECT_EQ(recorder.ChannelValue(1, QStringLiteral("sessions")), 0);
    EXPECT_EQ(recorder.ChannelValue(0, QStringLiteral("sessions")), 0);
    // the last second of what the speaker played (two bytes a sample) holds the device's tone
    constexpr int kSecond = 2 * PulseServer::kRate;
    EXPECT_TRUE(WaitFor([&] {
        const QByteArray played = pulse.Recorded();
        return played.size() >= kSecond && PulseServer::ToneShare(played.right(kSecond), kToneHz) > 0.3;
    })) << "the device's tone came out of the speaker";
    const QByteArray played = pulse.TakeRecording().right(kSecond);
    EXPECT_LT(PulseServer::ToneShare(played, 1500.0), 0.05);

    // the talk button ends it; the microphone is muted again as the operator had it
    page.findChild<QPushButton*>(QStringLiteral("tbtnTalk"))->click();
    EXPECT_FALSE(page.State().talking);
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty());
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(2, QStringLiteral("talking")) == 0; }));
    EXPECT_TRUE(pulse.Muted(false));

    // a camera with one channel is talked to as the device (channel 0)
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(DropChannel(&page, cam->GetID(), 1, false, QStringLiteral("Cam cam 1")));
    EXPECT_TRUE(WaitFor([&] { return camera.ChannelValue(0, QStringLiteral("received")) >= 1600; }));
    EXPECT_EQ(camera.ChannelValue(1, QStringLiteral("sessions")), 0);
    // a talk elsewhere replaces it at once
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 1, false, QStringLiteral("NVR cam 1")));
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(1, QStringLiteral("received")) > 0; }));
    EXPECT_TRUE(WaitFor([&] { return camera.ChannelValue(0, QStringLiteral("talking")) == 0; }));
    EXPECT_EQ(page.State().channelName, QStringLiteral("NVR cam 1"));
    page.findChild<QPushButton*>(QStringLiteral("tbtnTalk"))->click();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(pulse.Muted(false)) << "the operator's mute from before the first talk";
    ASSERT_TRUE(pulse.SetMuted(false, false));
    EXPECT_TRUE(NoticeTexts().isEmpty()) << NoticeTexts().join(QLatin1Char('|')).toStdString();
}

// A talk that replaces another waits for the talk worker to let go of the old one on a timer: the drop
// returns before the old talk ended and the new one starts after it; a worker that does not let go in time
// leaves no talk current, and the operator hears why.
TEST_F(TalkPageTest, ATalkThatReplacesAnotherWaitsForTheOldOneWithoutHoldingTheGuiThread)
{
    DevsimLauncher recorder(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("2")});
    ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
    const RefPtr<IVMSDataDEV> nvr = AddDevice(SetupOf(recorder, 0, QStringLiteral("NVR"), VMS_DEV_NVR, 2, 0));
    PageTwowayAudio page(-1);
    page.show();
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 1, false, QStringLiteral("NVR cam 1")));
    ASSERT_TRUE(WaitFor([&] { return recorder.ChannelValue(1, QStringLiteral("received")) > 0; }));
    ASSERT_TRUE(Idle());

    // the drop comes back while the old talk is still being stopped: none is current meanwhile
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 2, false, QStringLiteral("NVR cam 2")));
    EXPECT_TRUE(page.IsHandingOver());
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty())
        << "the new talk was started before the drop returned";
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(2, QStringLiteral("received")) > 0; }));
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(1, QStringLiteral("talking")) == 0; }));
    EXPECT_FALSE(page.IsHandingOver());
    EXPECT_TRUE(page.State().talking);
    EXPECT_EQ(DAVIrovude::GetTalkUrl().second, QStringLiteral("NVR cam 2"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(NoticeTexts().isEmpty()) << NoticeTexts().join(QLatin1Char('|')).toStdString();

    // the worker stays busy after the old talk's stop (a device slow to let go): the page gives up
    std::atomic<bool> release{false};
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 1, false, QStringLiteral("NVR cam 1")));
    ZODUD::VideoGrid::GetTalkThread()->Post(ZODUD::TalkThread::Stopping, [&release] {
        for (int waited = 0; !release && waited < 10000; waited += 20)
            QThread::msleep(20);
    });
    EXPECT_TRUE(page.IsHandingOver());
    EXPECT_TRUE(WaitFor([&] { return !page.IsHandingOver(); }, 5000));
    EXPECT_FALSE(page.State().talking);
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty());
    EXPECT_EQ(NoticeTexts(), QStringList{Tr("K6932_TalkStopping")});
    release = true;
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(WaitFor([&] { return recorder.ChannelValue(2, QStringLiteral("talking")) == 0; }));
    EXPECT_FALSE(page.State().talking) << "the talk that waited did not start after all";
}

TEST_F(TalkPageTest, SpeakerChannelFromTheTreeAndABusyChannelRefused)
{
    DevsimLauncher speaker({QStringLiteral("--type"), QStringLiteral("IPS")});
    DevsimLauncher recorder(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("2")});
    ASSERT_TRUE(speaker.Start()) << speaker.Error().toStdString();
    ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
    const RefPtr<IVMSDataDEV> ips = AddDevice(SetupOf(speaker, 0, QStringLiteral("Hall"), VMS_DEV_IPS, 0, 1));
    const RefPtr<IVMSDataDEV> nvr = AddDevice(SetupOf(recorder, 0, QStringLiteral("NVR"), VMS_DEV_NVR, 2, 0));

    PageTwowayAudio page(-1);
    page.resize(1125, 710);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* panel = page.findChild<DeviceChanWidget*>(QStringLiteral("treeViewDevice"));
    JXCDeviceTreeView* tree = panel->TreeView();
    // the talk tree: the speaker with its channel; the recorder has no speaker channel to show
    ASSERT_EQ(tree->model()->rowCount(), 2);
    QModelIndex speakerRow;
    for (int row = 0; row < 2; ++row) {
        if (tree->model()->index(row, 0).data().toString() == QStringLiteral("Hall"))
            speakerRow = tree->model()->index(row, 0);
    }
    ASSERT_TRUE(speakerRow.isValid());
    ASSERT_EQ(tree->model()->rowCount(speakerRow), 1);
    tree->expandAll();

    // nothing selected: the notice, no talk
    auto* talk = page.findChild<QPushButton*>(QStringLiteral("tbtnTalk"));
    talk->click();
    EXPECT_EQ(NoticeTexts(), QStringList{Tr("K0649_PleaseSelectChannels")});
    EXPECT_FALSE(talk->isChecked());

    const QModelIndex channel = tree->model()->index(0, 0, speakerRow);
    const QPoint at = tree->visualRect(channel).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(page.State().talking);
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.endsWith(QStringLiteral("/ips")));
    EXPECT_TRUE(WaitFor([&] { return speaker.SpeakerValue(1, true, QStringLiteral("received")) >= 1600; }));
    EXPECT_EQ(speaker.SpeakerValue(1, true, QStringLiteral("talking")), 1);
    talk->click();
    EXPECT_TRUE(WaitFor([&] { return speaker.SpeakerValue(1, true, QStringLiteral("talking")) == 0; }));
    ASSERT_TRUE(Idle());

    // the channel chosen, the page hidden and shown again (another tab in between): the choice holds
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    page.hide();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    m_notices->clear();
    QTest::mouseClick(talk, Qt::LeftButton);
    EXPECT_TRUE(NoticeTexts().isEmpty()) << NoticeTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page.State().talking);
    EXPECT_TRUE(WaitFor([&] { return speaker.SpeakerValue(1, true, QStringLiteral("talking")) == 1; }));
    ASSERT_TRUE(Idle()); // opened: a press while it opens is told to wait
    QTest::mouseClick(talk, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return speaker.SpeakerValue(1, true, QStringLiteral("talking")) == 0; }));
    ASSERT_TRUE(Idle());

    // someone else talks on the recorder's channel 2: the device refuses, the page says so and is idle
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(recorder.httpPort()));
    ASSERT_TRUE(other.waitForConnected(5000));
    other.write("GET /wmkmedia/talk?idc=2 HTTP/1.1\r\nAuthorization: Basic " +
                (recorder.user() + QLatin1Char(':') + recorder.password()).toUtf8().toBase64() +
                "\r\nUpgrade: wmk-talk\r\nConnection: Upgrade\r\n\r\n");
    ASSERT_TRUE(other.waitForBytesWritten(5000));
    ASSERT_TRUE(WaitFor([&] { return recorder.ChannelValue(2, QStringLiteral("talking")) == 1; }));
    m_notices->clear();
    ASSERT_TRUE(DropChannel(&page, nvr->GetID(), 2, false, QStringLiteral("NVR cam 2")));
    EXPECT_TRUE(WaitFor([&] { return !page.State().talking; }));
    EXPECT_EQ(NoticeTexts(), QStringList{Tr("K10836_TalkFail").arg(-27)});
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty());
    EXPECT_FALSE(talk->isChecked());
    EXPECT_EQ(recorder.ChannelValue(2, QStringLiteral("sessions")), 1) << "only the other talker's";
}

TEST_F(TalkPageTest, StartingATalkAsksToEndTheBroadcastOrListening)
{
    DevsimLauncher camera;
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    const RefPtr<IVMSDataDEV> cam = AddDevice(SetupOf(camera, 0, QStringLiteral("Cam"), VMS_DEV_IPC, 1, 0));
    PageBroadcast audio(115);
    PageTwowayAudio* page = audio.TalkPage();
    audio.show();

    // a broadcast runs: Cancel leaves it, Ok ends it before the talk starts
    DAVIrovude::SetBroadcast(true);
    m_answer = QMessageBox::Cancel;
    ASSERT_TRUE(DropChannel(page, cam->GetID(), 1, false, QStringLiteral("Cam")));
    EXPECT_EQ(m_questions, QStringList{Tr("K9850_Broadcaststopnow")});
    EXPECT_FALSE(page->State().talking);
    EXPECT_TRUE(DAVIrovude::GetBroadcast());
    EXPECT_EQ(camera.ChannelValue(0, QStringLiteral("sessions")), 0);

    // listening keys that do not split in two abandon the start
    DAVIrovude::SetBroadcast(false);
    m_questions.clear();
    for (const QString& key : {QStringLiteral("17"), QStringLiteral("1-2-3")}) {
        DAVIrovude::SetListen(key, nullptr);
        ASSERT_TRUE(DropChannel(page, cam->GetID(), 1, false, QStringLiteral("Cam")));
        EXPECT_FALSE(page->State().talking) << key.toStdString();
        EXPECT_EQ(DAVIrovude::GetListen().first, key);
    }
    EXPECT_TRUE(m_questions.isEmpty());
    DAVIrovude::SetListen(QString(), nullptr);

    // no right 20 on the device: the notice, nothing else
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    ASSERT_TRUE(DropChannel(page, cam->GetID(), 1, false, QStringLiteral("Cam")));
    EXPECT_EQ(NoticeTexts(), QStringList{Tr("K4755_ErrNoPri")});
    EXPECT_FALSE(page->State().talking);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);

    // a drag in another format, or a message that does not load, is not taken
    QMimeData other;
    other.setText(QStringLiteral("text"));
    QWidget* picture = page->findChild<QWidget*>(QStringLiteral("wgtimage"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData broken;
    broken.setData(QLatin1String(PageTwowayAudio::kDragFormat), "{not json");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &broken, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(picture, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(page->State().talking);
    EXPECT_EQ(camera.ChannelValue(0, QStringLiteral("sessions")), 0);
}
