#include "DeviceToolsFixture.h"
#include "Screenshot.h"

#include "device/tools/DeviceStreamUrl.h"
#include "device/tools/PreviewForm.h"
#include "device/tools/PreviewThread.h"

#include "support/CloudsimLauncher.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSList.h"
#include "JXPanel/JXPanel.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VideoGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {
constexpr int kOpenMs = 20000;
constexpr int kFrameMs = 20000;

// The stream's own picture size, as the player last decoded it.
QSize DecodedSize(ZODUD::VideoGrid* window)
{
    int width = 0;
    int height = 0;
    if (!window->GetPlayer() || JXPlayerGetVideoSize(window->GetPlayer(), &width, &height) != 0)
        return QSize();
    return QSize(width, height);
}

// The codes of the device checks the form has handled, in order.
class OpenWatch
{
public:
    explicit OpenWatch(PreviewForm& form)
    {
        form.SetOpenObserver([this](int code) { m_codes.push_back(code); });
    }
    // Waits for one more handled check.
    bool wait(int ms)
    {
        const size_t seen = m_codes.size();
        return QTest::qWaitFor([&]() { return m_codes.size() > seen; }, ms);
    }
    int first() const { return m_codes.front(); }
    void clear() { m_codes.clear(); }

private:
    std::vector<int> m_codes;
};

bool WaitForPicture(ZODUD::VideoGrid* window, const QSize& size)
{
    return QTest::qWaitFor(
        [&]() { return window->GetRenderView()->HasPicture() && DecodedSize(window) == size; }, kFrameMs);
}
} // namespace

using PreviewFormTest = DeviceToolsFixture;

TEST(DeviceStreamUrl, AddressesKeepCredentialsInside)
{
    EXPECT_EQ(
        DeviceStreamUrl(QStringLiteral("admin"), QString(), QStringLiteral("10.0.0.5"), 80, 3, 1).ToString(),
        QStringLiteral("tovi://admin@10.0.0.5:80/mode=real&idc=3&ids=1"));
    EXPECT_EQ(DeviceStreamUrl(QStringLiteral("admin"), QStringLiteral("p@ss/word:#"),
                              QStringLiteral("10.0.0.5"), 443, 1, 2, true)
                  .ToString(),
              QStringLiteral("tovi://admin:p%40ss%2Fword%3A%23@10.0.0.5:443/mode=real&idc=1&ids=2/tls=1"));
    EXPECT_TRUE(DeviceStreamUrl(QStringLiteral("a"), QString(), QStringLiteral("evil.host/x@"), 80, 1, 1)
                    .ToString()
                    .isEmpty());
    EXPECT_EQ(DeviceStreamUrl::SwitchStream(QStringLiteral("tovi://a@h:1/mode=real&idc=1&ids=1"), 1, 2),
              QStringLiteral("tovi://a@h:1/mode=real&idc=1&ids=2"));
}

// The preview thread closes view 0 of its panel view and plays the device's channel 1 there; without a panel
// view it starts nothing.
TEST_F(PreviewFormTest, ThePreviewThreadPlaysChannelOneInViewZero)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    {
        PreviewThread alone(device.get());
        EXPECT_NE(alone.OpenView(device.get(), DeviceStreamUrl::kMainStream), 0);
    }
    JXPANELVIEW panel = nullptr;
    ASSERT_EQ(JXPanelViewCreate(&panel, nullptr, 1), 0);
    JXPLAYER player = JXPanelViewGetPlayer(panel, 0);
    ASSERT_TRUE(player);
    {
        PreviewThread thread(device.get(), panel);
        ASSERT_EQ(thread.ThreadStart(), 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [player] {
                int width = 0;
                int height = 0;
                return JXPlayerGetVideoSize(player, &width, &height) == 0 && width == 1280 && height == 720;
            },
            kFrameMs));
    }
    JXPanelViewDelete(panel);
}

TEST_F(PreviewFormTest, PlaysChannelOneAndSwitchesStream)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    PreviewForm form;
    ASSERT_EQ(form.SetPreviewData(device.get()), 0);
    ASSERT_EQ(form.ChannelBox()->count(), kChannels);
    EXPECT_EQ(form.ChannelBox()->itemText(0), QStringLiteral("1 NVR 1 cam 1"));
    OpenWatch opened(form);
    form.show(); // the delayed loading starts the main stream of the selected channel
    ASSERT_TRUE(opened.wait(kOpenMs));
    ASSERT_EQ(opened.first(), 0);
    EXPECT_TRUE(form.StreamAddress().contains(QLatin1String("idc=1&ids=1")));
    // The shown title never carries the password.
    EXPECT_FALSE(form.GetTitle().contains(s_devsim->password()));
    EXPECT_FALSE(form.GetTitle().contains(QLatin1String("Sim%40pass")));
    ZODUD::VideoGrid* window = form.VideoWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForPicture(window, QSize(1280, 720)))
        << "error " << window->GetErr() << " " << qPrintable(window->GetRenderView()->StatusText())
        << " size " << DecodedSize(window).width() << " playing " << window->IsPlaying();
    SaveScreenshot(&form, QStringLiteral("preview-main"));

    QTest::mouseClick(form.SubStreamButton(), Qt::LeftButton);
    EXPECT_EQ(form.RunningStream(), 2);
    EXPECT_TRUE(form.StreamAddress().contains(QLatin1String("idc=1&ids=2")));
    EXPECT_TRUE(form.GetTitle().contains(QLatin1String("&ids=2")));
    EXPECT_EQ(window->GetStream(), 2);
    // the window holds what it plays: channel 1's record on the sub stream
    const IVMSDataPanelGrid* shown = window->GetGridData();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetChanIndex(), 1);
    EXPECT_EQ(shown->GetStream(), 2);
    EXPECT_EQ(shown->GetDevID(), device->GetID());
    ASSERT_TRUE(WaitForPicture(window, QSize(640, 360)));
    SaveScreenshot(&form, QStringLiteral("preview-sub"));

    // Another channel stops the view and opens that one.
    opened.clear();
    form.ChannelBox()->setCurrentIndex(1);
    ASSERT_TRUE(opened.wait(kOpenMs));
    EXPECT_TRUE(form.StreamAddress().contains(QLatin1String("idc=2&ids=2")));
    form.OnClose();
}

// A camera of a group as the electronic map opens it: the group's items listed (the list kept hidden and
// fixed), the item's own channel played.
TEST_F(PreviewFormTest, AGroupItemPlaysItsOwnChannel)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0);
    ASSERT_EQ(channels->GetCount(), kChannels);
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Hall"));
    group->SetOwner(JXCGetLoginUserID(m_server));
    for (int i = 0; i < channels->GetCount(); ++i)
        ASSERT_TRUE(group->InsertItem(device.get(), channels->At(i)));
    ASSERT_EQ(JXCAddGroup(m_server, group.get()), 0);
    RefPtr<IVMSDataGRP> stored(IVMSDataGRP::CreateObject());
    ASSERT_EQ(JXCGetGroup(m_server, group->GetID(), stored.get()), 0);
    IVMSDataGRPVideoItem* second = stored->GetVideoItemByIndex(1);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->GetChnIndex(), 2);

    PreviewForm form;
    form.SetSingleItemMode();
    ASSERT_EQ(form.SetPreviewData(second), 0);
    EXPECT_EQ(form.ChannelBox()->count(), kChannels);
    EXPECT_EQ(form.ChannelBox()->currentData().toUInt(), second->GetID());
    EXPECT_FALSE(form.ChannelBox()->isEnabled());
    EXPECT_TRUE(form.ChannelBox()->isHidden());
    ASSERT_EQ(form.StartView(DeviceStreamUrl::kSubStream), 0);
    EXPECT_TRUE(form.StreamAddress().contains(QLatin1String("idc=2&ids=2")))
        << qPrintable(form.StreamAddress());
    ASSERT_TRUE(form.WindowGrid());
    EXPECT_EQ(form.WindowGrid()->GetStream(), 2);
    EXPECT_EQ(form.WindowGrid()->GetChanIndex(), 2);
    form.OnClose();
    EXPECT_FALSE(form.WindowGrid()->GetStreamSwitch());
}

TEST_F(PreviewFormTest, RefusedLogInShowsTheLogInControls)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(1);
    device->SetPwd(QStringLiteral("wrong-password"));
    device->UpdateDeviceURL();
    PreviewForm form;
    ASSERT_EQ(form.SetPreviewData(device.get()), 0);
    OpenWatch opened(form);
    form.show();
    ASSERT_TRUE(opened.wait(kOpenMs));
    EXPECT_NE(opened.first(), 0);
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("m_btnLogin"))->isVisible());
    EXPECT_FALSE(form.VideoWindow()->IsPlaying());
    EXPECT_EQ(form.VideoWindow()->GetErr(), opened.first());
    form.OnClose();
}

// A cloud device whose tunnel cannot be made is told a time-out, not a refused user name or password; the
// log-in button alone comes (a cloud device has no credentials to type) and tries again once the cloud has
// the device back.
TEST_F(PreviewFormTest, ACloudDeviceWhoseTunnelCannotBeMadeIsToldSoAndTriedAgain)
{
    const QString cloudId = QStringLiteral("CLD77");
    CloudsimLauncher cloud;
    cloud.AddDevice(cloudId, s_devsim->httpPort(0), s_devsim->httpsPort(0));
    ASSERT_TRUE(cloud.Start()) << cloud.Error().toStdString();
    cloud.SetDeviceOnline(cloudId, false);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Cloud NVR"));
    device->SetType(VMS_DEV_NVR);
    device->SetCloud(20000);
    device->SetCloudID(cloudId);
    device->SetAddressMode(5);
    device->SetAccessUrl(cloud.AccessUrl());
    device->SetCgiUrl(QStringLiteral("http://device/wmkcgi/"));
    device->SetUser(s_devsim->user());
    device->SetPwd(s_devsim->password());
    device->SetChanNumber(kChannels);
    device->SetOnline(1);
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int i = 1; i <= kChannels; ++i)
        channels->Add(MakeChannelRecord(*device, i, QStringLiteral("Cloud cam %1").arg(i)).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), false), 0);

    PreviewForm form;
    ASSERT_EQ(form.SetPreviewData(device.get()), 0);
    OpenWatch opened(form);
    form.show();
    ASSERT_TRUE(opened.wait(kOpenMs));
    EXPECT_EQ(opened.first(), -2);
    QStringList toasts;
    for (ZODUD::ToastLabel* toast : form.findChildren<ZODUD::ToastLabel*>())
        toasts << toast->text();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.first().contains(VMSTranslator::Text(QStringLiteral("K0463_TimeoutErr"))))
        << toasts.first().toStdString();
    EXPECT_FALSE(toasts.first().contains(VMSTranslator::Text(QStringLiteral("K6311_UserPwderror!"))))
        << toasts.first().toStdString();
    auto* login = form.findChild<QPushButton*>(QStringLiteral("m_btnLogin"));
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("m_lineEditUserName"))->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("m_lineEditPassword"))->isVisible());

    cloud.SetDeviceOnline(cloudId, true);
    opened.clear();
    QTest::mouseClick(login, Qt::LeftButton, Qt::NoModifier, login->rect().center());
    ASSERT_TRUE(opened.wait(kOpenMs));
    EXPECT_EQ(opened.first(), 0);
    EXPECT_FALSE(login->isVisible());
    ZODUD::VideoGrid* window = form.VideoWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(WaitForPicture(window, QSize(1280, 720)))
        << "error " << window->GetErr() << " playing " << window->IsPlaying();
    form.OnClose();
}

// The form goes while its device check waits on a device that answers nothing: the worker has its own copy
// of what it asks and ends by itself; the next form opens the device as usual.
TEST_F(PreviewFormTest, FormClosedWhileTheDeviceIsSilent)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    auto form = std::make_unique<PreviewForm>();
    ASSERT_EQ(form->SetPreviewData(device.get()), 0);
    ASSERT_EQ(form->StartView(DeviceStreamUrl::kMainStream), 0);
    form.reset();
    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));

    PreviewForm again;
    ASSERT_EQ(again.SetPreviewData(device.get()), 0);
    OpenWatch opened(again);
    again.show();
    ASSERT_TRUE(opened.wait(kOpenMs));
    EXPECT_EQ(opened.first(), 0);
    again.OnClose();
}

// Closed from its title bar while the device check still waits on a silent device, then opened again at
// once: the view asked for meanwhile starts when that check ends, and plays once the device answers.
TEST_F(PreviewFormTest, ReopenedWhileTheLastCheckWaitsPlays)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    PreviewForm form;
    ASSERT_EQ(form.SetPreviewData(device.get()), 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return ZODUD::BusyLoading::IsBusy(form.GetMainWidget()); }, kOpenMs));
    QPushButton* close = form.GetTitleBar()->GetCloseButton();
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    ASSERT_TRUE(form.isHidden());
    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));

    form.show();
    ZODUD::VideoGrid* window = form.VideoWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(WaitForPicture(window, QSize(1280, 720)))
        << "error " << window->GetErr() << " playing " << window->IsPlaying();
    EXPECT_TRUE(form.StreamAddress().contains(QLatin1String("idc=1&ids=1")));
    form.OnClose();
}

// An ONVIF camera whose media service is not at the usual path and whose clock is ten minutes ahead is
// previewed through its media profiles: the address of the channel's profile, played with the view's
// credentials.
TEST_F(PreviewFormTest, AnOnvifCameraPlaysTheStreamOfItsProfile)
{
    DevsimLauncher camera({QStringLiteral("--onvif"), QStringLiteral("--channels"), QStringLiteral("2"),
                           QStringLiteral("--onvif-media-path"), QStringLiteral("/onvif/Media"),
                           QStringLiteral("--clock-offset"), QStringLiteral("600")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Gate camera"));
    device->SetType(VMS_DEV_IPC);
    device->SetProtocal(QStringLiteral("onvif"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(camera.httpPort()));
    device->SetUser(camera.user());
    device->SetPwd(camera.password());
    device->SetOnline(1);
    device->SetChanNumber(2);
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int i = 1; i <= 2; ++i) {
        RefPtr<IVMSDataCHN> channel = MakeChannelRecord(*device, i, QStringLiteral("Gate %1").arg(i));
        channels->Add(channel.get());
    }
    ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), false), 0);

    PreviewForm form;
    ASSERT_EQ(form.SetPreviewData(device.get()), 0);
    form.ChannelBox()->setCurrentIndex(1);
    OpenWatch opened(form);
    form.show();
    ASSERT_TRUE(opened.wait(kOpenMs));
    ASSERT_EQ(opened.first(), 0);
    const QUrl played(form.StreamAddress());
    EXPECT_EQ(played.scheme(), QStringLiteral("rtsp"));
    EXPECT_EQ(played.port(), camera.rtspPort());
    EXPECT_EQ(played.path(), QStringLiteral("/ch2/main"));
    EXPECT_EQ(played.password(), camera.password());
    EXPECT_FALSE(form.GetTitle().contains(camera.password()));
    ZODUD::VideoGrid* window = form.VideoWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForPicture(window, QSize(1280, 720)))
        << "error " << window->GetErr() << " " << qPrintable(window->GetRenderView()->StatusText());
    form.OnClose();
}
