// The live cell menu on a playing cell of the simulated NVR: what it offers for the cell's video and
// capabilities, and its entries clicked with the mouse where the menu paints them.
#include "CellFixture.h"
#include "CapabilityNotices.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewMenuCtrl.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/ChannelRef.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/VAZavuSmart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityDeviceTalk = 15;
constexpr int kAbilityCoaxial = 6;

class PreviewMenuCtrlTest : public CellFixture
{
public:
    // The device's user may not listen to channel 6.
    static void SetUpTestSuite() { SetUpTestSuiteWith({QStringLiteral("--no-listen"), QStringLiteral("6")}); }

protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        UseActionDevices();
        m_menu.BuildMenu();
        m_view.resize(480, 270);
        m_view.show();
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<FolderMessageBox*>(widget))
                box->close();
        AudioOwner::Instance().ClearTalk();
        JXAudioSetDevices(JXAudioDevices{});
        CellFixture::TearDown();
    }

    std::unique_ptr<PreviewActionCtrl> Live(const RefPtr<IVMSDataDEV>& device, uint32_t channel)
    {
        m_ref = ChannelRef{0, device->GetID(), 0, channel};
        auto ctrl = std::make_unique<PreviewActionCtrl>(&m_ref, nullptr);
        ctrl->GetPreviewState()->streamInUse = 2;
        QSignalSpy acts(ctrl.get(), &VideoActionCtrl::sigActionCtrl);
        EXPECT_EQ(ctrl->StartPreview(&m_view), 0);
        EXPECT_TRUE(WaitFor([&acts] { return CapabilityNotices(acts) == kCapabilitiesAnswered; }))
            << "capabilities read";
        return ctrl;
    }
    // Pops the menu up for the cell and clicks the entry where the menu paints it.
    void Click(QMenu* menu, QAction* action)
    {
        if (!menu->isVisible()) {
            menu->popup(m_view.mapToGlobal(QPoint(10, 10)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        const QRect place = menu->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        QTest::qWait(50);
    }
    // Pixels of the colour in what the view shows.
    int Pixels(QColor colour)
    {
        const QImage shown = m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                count += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff) ? 1 : 0;
        }
        return count;
    }
    static bool Shows(const QMenu& menu, const QAction* action)
    {
        return menu.actions().contains(const_cast<QAction*>(action)) && action->isVisible();
    }

    ChannelRef m_ref;
    ZODUD::RenderView m_view;
    PreviewMenuCtrl m_menu;
    VideoPanelMenu m_panelMenu;
};
} // namespace

TEST_F(PreviewMenuCtrlTest, EntriesFollowTheVideoAndTheCapabilities)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    device->SetSupport(kAbilityDeviceTalk, true);
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    auto ctrl = Live(device, 6);

    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, false);
    EXPECT_EQ(m_panelMenu.actions().size(), 5)
        << "a cell without video: close, close all, maximise, full screen";
    EXPECT_FALSE(Shows(m_panelMenu, m_menu.LocalRecordAction()));

    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    EXPECT_TRUE(Shows(m_panelMenu, m_menu.LocalRecordAction()));
    EXPECT_TRUE(Shows(m_panelMenu, m_menu.SnapshotAction()));
    EXPECT_TRUE(m_menu.TalkMenu()->menuAction()->isVisible()) << "the device talks";
    EXPECT_FALSE(m_menu.ChannelTalkAction()->isVisible()) << "its channels do not";
    EXPECT_FALSE(m_menu.FisheyeMenu()->menuAction()->isVisible()) << "16:9 video";
    EXPECT_FALSE(Shows(m_panelMenu, m_menu.StitchingAction()));
    EXPECT_TRUE(Shows(m_panelMenu, m_menu.AlarmOutAction())) << "channel 6 has an alarm output";
    EXPECT_TRUE(m_menu.StreamAction(0)->isChecked()) << "automatic until chosen";
    // the device refuses its user listening to channel 6: the audio entry stays, its press tells the refusal
    ASSERT_TRUE(WaitFor([&] { return ctrl->GetCapabilities()->Has(LIVE_CAP_LISTEN_REFUSED); }));
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    EXPECT_TRUE(Shows(m_panelMenu, m_menu.LiveAudioAction()));
    EXPECT_TRUE(m_menu.StreamMenu()->isEnabled());
    // analog cameras with coaxial control (the live page's window menu steers them): the cell's menu still
    // ends with local recording and alarm output
    device->SetAnalogChanNumber(8);
    device->SetSupport(kAbilityCoaxial, true);
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    QList<QAction*> shown;
    for (QAction* action : m_panelMenu.actions())
        if (action->isVisible() && !action->isSeparator())
            shown.append(action);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.last(), m_menu.AlarmOutAction());
    EXPECT_EQ(shown.at(shown.size() - 2), m_menu.LocalRecordAction());

    // a camera reached over RTSP keeps the stream choice (a switch it refuses still records the choice)
    device->SetProtocal(QStringLiteral("rtsp"));
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    EXPECT_TRUE(Shows(m_panelMenu, m_menu.StreamMenu()->menuAction()));
    EXPECT_TRUE(m_menu.StreamMenu()->isEnabled());

    // a playback cell's controller leaves the menu as it was
    const int entries = m_panelMenu.actions().size();
    CellPlaybackParam played;
    played.deviceId = device->GetID();
    played.channelIndex = 6;
    PlaybackActionCtrl playback(&played, nullptr);
    m_menu.UpdateForCell(&playback, &m_panelMenu, false);
    EXPECT_EQ(m_panelMenu.actions().size(), entries);
    EXPECT_EQ(m_menu.GetActionCtrl(), nullptr) << "nothing to act on until a live cell is right-clicked";
    ctrl->CloseVideo();
}

TEST_F(PreviewMenuCtrlTest, StreamAndTalkFromTheMenuWithTheMouse)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    device->SetSupport(kAbilityChannelTalk, true);
    device->SetSupport(kAbilityDeviceTalk, true);
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    auto ctrl = Live(device, 7);
    PreviewState* state = ctrl->GetPreviewState();
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);

    // the main stream from the stream entry
    Click(&m_panelMenu, m_menu.StreamMenu()->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_menu.StreamMenu()));
    Click(m_menu.StreamMenu(), m_menu.StreamAction(1));
    EXPECT_EQ(state->streamType, 1);
    EXPECT_EQ(state->streamInUse, 1);
    ASSERT_TRUE(WaitFor([this] { return m_view.HasPicture(); }));
    m_panelMenu.hide();

    // talk with the channel from the two-way talk entry
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    Click(&m_panelMenu, m_menu.TalkMenu()->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_menu.TalkMenu()));
    Click(m_menu.TalkMenu(), m_menu.ChannelTalkAction());
    // the talk opens on the talk thread: its state comes back when it has
    EXPECT_TRUE(WaitFor([&state] { return state->channelTalk == 1; }));
    EXPECT_TRUE(WaitFor([] { return s_devsim->ChannelValue(7, QStringLiteral("talking")) == 1; }));
    m_panelMenu.hide();
    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    EXPECT_TRUE(m_menu.ChannelTalkAction()->isChecked());
    ASSERT_EQ(ctrl->SetChannelTalk(false), 0);
    ctrl->CloseVideo();
}

// A recording whose stream broke goes on in a new file once the stream is back: the controller's stop lists
// each file it wrote, which the window's notice names.
TEST_F(PreviewMenuCtrlTest, ARecordingWhoseStreamBrokeListsEachFileItWrote)
{
    constexpr int kBackAfterMs = 1000;
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    auto ctrl = Live(device, 3);
    ASSERT_TRUE(WaitFor([this] { return m_view.HasPicture(); }));
    ASSERT_EQ(ctrl->SetLocalRecord(true), 0);
    ASSERT_TRUE(WaitFor([&ctrl] { return QFileInfo(ctrl->GetRecordPath()).size() > 0; }));
    const QDir folder = QFileInfo(ctrl->GetRecordPath()).absoluteDir();
    ASSERT_TRUE(s_devsim->DropOff(kBackAfterMs));
    ASSERT_TRUE(s_devsim->WaitOnline(kWaitMs));
    // the second file has its first pictures
    ASSERT_TRUE(WaitFor(
        [&folder] {
            const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name);
            return files.size() >= 2 && files.last().size() > 0;
        },
        2 * kWaitMs))
        << folder.entryList(QDir::Files).join(' ').toStdString();
    ASSERT_EQ(ctrl->SetLocalRecord(false), 0);
    QStringList files;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name))
        files << file.filePath();
    ASSERT_GE(files.size(), 2);
    EXPECT_EQ(ctrl->GetRecordFiles(), files);
    ctrl->CloseVideo();
}

TEST_F(PreviewMenuCtrlTest, SmartBoxesShowAndGoFromTheMenuWithTheMouse)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    auto ctrl = Live(device, 5);
    const QColor person = VAZavuSmartKindColour(SMART_KIND_HUMAN);
    ASSERT_TRUE(WaitFor([this] { return m_view.HasPicture(); }));
    const QString showText = m_menu.SmartRulesAction()->text();

    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    Click(&m_panelMenu, m_menu.SmartRulesAction());
    EXPECT_EQ(ctrl->GetState()->showSmart, 1);
    int drawn = 0;
    EXPECT_TRUE(WaitFor([&] { return (drawn = Pixels(person)) > 100; })) << "the walking person's box";

    m_menu.UpdateForCell(ctrl.get(), &m_panelMenu, true);
    EXPECT_NE(m_menu.SmartRulesAction()->text(), showText);
    Click(&m_panelMenu, m_menu.SmartRulesAction());
    EXPECT_EQ(ctrl->GetState()->showSmart, 0);
    EXPECT_TRUE(WaitFor([&] { return Pixels(person) < drawn / 4; })) << "no box once switched off";
    ctrl->CloseVideo();
}
