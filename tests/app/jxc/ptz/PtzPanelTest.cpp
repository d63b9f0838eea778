// The PTZ panel's widgets on a window of the simulated PTZ camera: the pad and lens buttons send their
// command on press and its stop on release, a press cut short still sends its stop, a preset is stored and
// called from its row's icons, and a window without a stream leaves the panel disabled.
#include "../group/GroupFixture.h"

#include "support/DevsimLauncher.h"
#include "support/WidgetClicks.h"

#include "ptz/IPTZManager.h"
#include "ptz/PTZWidget.h"
#include "ptz/PtzController.h"
#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "ui_PTZWidget.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoGrid.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {
const QString kDevicePassword = QStringLiteral("device-secret");
constexpr int kPresetRows = 40;
// Two reads that a silent camera leaves to their time-outs.
constexpr int kSilentReadMs = 20000;
// far below a command's time-out (5 s), far above what the panel's going takes on a loaded machine
constexpr int kPanelGoneWithinMs = 2000;
} // namespace

class PtzPanelTest : public GroupFixture
{
protected:
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<DevsimLauncher>(QStringList{
            QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
            QStringLiteral("2"), QStringLiteral("--ptz"), QStringLiteral("--password"), kDevicePassword});
        ASSERT_TRUE(s_sim->Start()) << s_sim->Error().toStdString();
    }
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Dome"), 2, 0, static_cast<uint16_t>(s_sim->httpPort()));
        RefPtr<IVMSList> channels = Inputs(m_device->GetID(), VMS_OBJ_CHN);
        ASSERT_EQ(channels->GetCount(), 2);
        m_channelId = channels->At(1)->GetID(); // the second channel
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        m_view = RefPtr<IVMSDataPRE>(IVMSDataPRE::CreateObject());
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetIndex(0);
        grid->SetDevID(m_device->GetID());
        grid->SetChanID(m_channelId);
        grid->SetStreamURL(m_device->GetStreamURL(2, 1, false));
        m_view->AddGrid(grid.get());
        m_panel = std::make_unique<PTZWidget>();
        m_panel->SetServer(m_server);
        m_panel->SetControlPanelShown(true);
        m_panel->resize(313, 763);
        m_panel->show();
        // every test starts with the head at zero, on a window of the library's panel
        m_window = std::make_unique<ZODUD::VideoGrid>(0);
        m_panel->OnSelectGridViewChanged(m_view.get(), 0, m_window.get(), m_device.get());
        ASSERT_TRUE(WaitFor([this] { return m_panel->PresetModel()->GetRowCount() == kPresetRows; }));
        ASSERT_TRUE(m_panel->GetManager()->PtzControl(10, 0, 33, 0, false, QString(), nullptr, false));
    }
    void TearDown() override
    {
        m_panel.reset();
        m_window.reset();
        GroupFixture::TearDown();
    }

    Ui::PTZWidget* Form() const { return m_panel->GetForm(); }
    // Clicks a preset row, then its first icon (store an unconfigured preset, call a configured one) where
    // the delegate paints it.
    void ClickPresetIcon(int row) const
    {
        QTableView* table = Form()->m_tablePreset;
        WidgetClicks::ClickRow(table, table->model()->index(row, 0));
        auto* delegate = static_cast<VMSDelegate*>(table->itemDelegate());
        const QModelIndex index = table->model()->index(row, 2);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        const QList<VMSDelegate::ActionSlot> icons = delegate->ActionRects(option, index);
        ASSERT_FALSE(icons.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.first().rect.center());
    }
    static QString Head(const char* field) { return s_sim->PtzField(2, QLatin1String(field)); }

    static std::unique_ptr<DevsimLauncher> s_sim;
    RefPtr<IVMSDataDEV> m_device;
    uint32_t m_channelId = 0;
    RefPtr<IVMSDataPRE> m_view;
    std::unique_ptr<ZODUD::VideoGrid> m_window;
    std::unique_ptr<PTZWidget> m_panel;
};
std::unique_ptr<DevsimLauncher> PtzPanelTest::s_sim;

TEST_F(PtzPanelTest, PadAndLensButtonsSendTheirCommandOnPressAndTheStopOnRelease)
{
    struct Case
    {
        QPushButton* button;
        const char* command;
        bool moves; // the head keeps moving until the release
    };
    const Case cases[] = {
        {Form()->m_btnPTZUp, "0", true},        {Form()->m_btnPTZRightDown, "35", true},
        {Form()->m_btnZoomIn, "4", true},       {Form()->m_btnFocusIn, "7", true},
        {Form()->m_btnFocusOut, "6", true},     {Form()->m_btnApertureIn, "8", true},
        {Form()->m_btnSmartLight, "66", false}, {Form()->m_btnAutoFocus, "69", false},
    };
    Form()->m_sliderSpeed->setValue(8);
    for (const Case& c : cases) {
        ASSERT_TRUE(c.button->isEnabled()) << c.command;
        const int moves = Head("moves").toInt();
        QTest::mousePress(c.button, Qt::LeftButton, Qt::NoModifier, c.button->rect().center());
        // the command goes out on the channel's worker
        EXPECT_TRUE(WaitFor([&] { return Head("moves").toInt() == moves + 1; })) << c.command;
        EXPECT_EQ(Head("command"), QLatin1String(c.command));
        if (c.moves) {
            EXPECT_EQ(Head("moving"), QStringLiteral("1")) << c.command;
            EXPECT_EQ(Head("speed2"), QStringLiteral("8")) << c.command;
        }
        QTest::mouseRelease(c.button, Qt::LeftButton, Qt::NoModifier, c.button->rect().center());
        EXPECT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); })) << c.command;
        EXPECT_EQ(Head("moves").toInt(), moves + 1) << "a stop is no move: " << c.command;
    }
    // the centre sends nothing on press and starts, then stops, the scan on its releases
    const int moves = Head("moves").toInt();
    QPushButton* centre = Form()->m_btnPTZCenter;
    QTest::mousePress(centre, Qt::LeftButton, Qt::NoModifier, centre->rect().center());
    EXPECT_EQ(Head("moves").toInt(), moves);
    QTest::mouseRelease(centre, Qt::LeftButton, Qt::NoModifier, centre->rect().center());
    EXPECT_TRUE(WaitFor([] { return Head("command") == QLatin1String("39"); }));
    EXPECT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("1"); }));
    QTest::mouseClick(centre, Qt::LeftButton, Qt::NoModifier, centre->rect().center());
    EXPECT_TRUE(WaitFor([] { return Head("command") == QLatin1String("40"); }));
    EXPECT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); }));
}

TEST_F(PtzPanelTest, APressCutShortByADisabledPanelStillSendsItsStop)
{
    QPushButton* right = Form()->m_btnPTZRight;
    QTest::mousePress(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    ASSERT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("1"); }));
    m_panel->SetPanelEnabled(false);
    EXPECT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); }));
    // a disabled button sends nothing at all
    const int moves = Head("moves").toInt();
    QTest::mouseClick(Form()->m_btnPTZLeft, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::qWait(300); // what a worker would have sent by now
    EXPECT_EQ(Head("moves").toInt(), moves);
}

TEST_F(PtzPanelTest, APresetIsStoredAndCalledFromItsRowIcons)
{
    QPushButton* right = Form()->m_btnPTZRight;
    QTest::mousePress(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    QTest::qWait(400);
    QTest::mouseRelease(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    ASSERT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); }));
    const QString stored = Head("pan");
    ASSERT_NE(stored.toDouble(), 0);

    QTableView* table = Form()->m_tablePreset;
    // an icon of a row not clicked first does nothing
    auto* delegate = static_cast<VMSDelegate*>(table->itemDelegate());
    const QModelIndex third = table->model()->index(2, 2);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(third);
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->ActionRects(option, third).first().rect.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(m_panel->PresetModel()->IsConfiguredRow(2));

    ASSERT_NO_FATAL_FAILURE(ClickPresetIcon(2)); // store preset 3
    const QStringList notices = [this] {
        WaitFor([this] { return m_panel->PresetModel()->IsConfiguredRow(2); });
        return TakeNotices();
    }();
    ASSERT_TRUE(m_panel->PresetModel()->IsConfiguredRow(2));
    EXPECT_TRUE(notices.join(QLatin1Char(' ')).contains(QStringLiteral("The preset is stored.")))
        << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_panel->PresetModel()->index(2, 1).data().toString(), QStringLiteral("Preset3"));

    ASSERT_TRUE(m_panel->GetManager()->PtzControl(10, 0, 33, 0, false, QString(), nullptr, false));
    ASSERT_EQ(Head("pan").toDouble(), 0);
    ASSERT_NO_FATAL_FAILURE(ClickPresetIcon(2)); // call preset 3
    EXPECT_TRUE(WaitFor([&] { return Head("pan") == stored; })) << Head("pan").toStdString();
}

// A preset stored while the camera is slow waits on the channel's thread; when the operator selects another
// window meanwhile, the store must not land on that window's camera once it answers.
TEST_F(PtzPanelTest, APresetStoreQueuedBeforeAnotherWindowIsSelectedStaysWithItsChannel)
{
    RefPtr<IVMSList> channels = Inputs(m_device->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSDataPanelGrid> other(IVMSDataPanelGrid::CreateObject());
    other->SetIndex(1);
    other->SetDevID(m_device->GetID());
    other->SetChanID(channels->At(0)->GetID()); // the first channel
    other->SetStreamURL(m_device->GetStreamURL(1, 1, false));
    m_view->AddGrid(other.get());
    constexpr int kRow = 9; // preset 10, which neither camera has
    ASSERT_FALSE(m_panel->PresetModel()->IsConfiguredRow(kRow));
    TakeNotices();

    // the camera takes the store's first read and says nothing until that read gives up
    ASSERT_TRUE(s_sim->SetOffline(true, 1500));
    ASSERT_NO_FATAL_FAILURE(ClickPresetIcon(kRow));
    ASSERT_TRUE(WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) > 0; }));
    ASSERT_TRUE(s_sim->WaitOnline(5000));
    // the other window is bound and read while the store still waits
    m_panel->OnSelectGridViewChanged(m_view.get(), 1, m_window.get(), m_device.get());
    ASSERT_TRUE(WaitFor([this] { return m_panel->PresetModel()->GetRowCount() == kPresetRows; }));
    ASSERT_TRUE(
        WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) == 0; }, kSilentReadMs));
    const QStringList notices = TakeNotices();
    EXPECT_FALSE(notices.join(QLatin1Char(' ')).contains(QStringLiteral("The preset is stored.")))
        << notices.join(QLatin1Char('|')).toStdString();

    // read afresh, the first channel's camera has no preset 10
    const int shown = m_panel->ReadsShown();
    m_panel->Rebind(m_view.get(), 1, nullptr, m_device.get());
    ASSERT_TRUE(WaitFor([&] { return m_panel->ReadsShown() > shown; }, kSilentReadMs));
    EXPECT_FALSE(m_panel->PresetModel()->IsConfiguredRow(kRow));
}

// A camera that answers its presets but not its tours still shows its presets and line scan, and its iris
// buttons follow its abilities; without a tour configuration it lists no patrols and takes no tour preset;
// the stored preset is called from its row's icon.
TEST_F(PtzPanelTest, ACameraWhoseToursCannotBeReadStillShowsItsOtherLists)
{
    QPushButton* right = Form()->m_btnPTZRight;
    QTest::mousePress(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    const bool turned = WaitFor([] { return Head("pan").toDouble() > 1; });
    QTest::mouseRelease(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    ASSERT_TRUE(turned);
    ASSERT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); }));
    const QString stored = Head("pan");
    ASSERT_NO_FATAL_FAILURE(ClickPresetIcon(4)); // store preset 5 where the head stands
    ASSERT_TRUE(WaitFor([this] { return m_panel->PresetModel()->IsConfiguredRow(4); }));
    TakeNotices();
    ASSERT_FALSE(s_sim->RefusePtzTours(2, true).isEmpty());
    const int shown = m_panel->ReadsShown();
    // the live view binds its selected window afresh
    m_panel->Rebind(m_view.get(), 0, nullptr, m_device.get());
    const bool answered = WaitFor([&] { return m_panel->ReadsShown() > shown; }, kSilentReadMs);
    s_sim->RefusePtzTours(2, false);
    ASSERT_TRUE(answered);
    EXPECT_EQ(m_panel->PresetModel()->GetRowCount(), kPresetRows);
    EXPECT_TRUE(m_panel->PresetModel()->IsConfiguredRow(4));
    EXPECT_EQ(m_panel->PresetModel()->index(4, 1).data().toString(), QStringLiteral("Preset5"));
    EXPECT_EQ(m_panel->TourModel()->GetRowCount(), 0);
    EXPECT_EQ(m_panel->LineScanModel()->GetRowCount(), 1);
    EXPECT_EQ(m_panel->PatrolModel()->GetRowCount(), 0);
    EXPECT_TRUE(Form()->m_btnApertureIn->isEnabled());

    ASSERT_TRUE(m_panel->GetManager()->PtzControl(10, 0, 33, 0, false, QString(), nullptr, false));
    ASSERT_TRUE(WaitFor([&] { return Head("moving") == QLatin1String("0") && Head("pan") != stored; }));
    ASSERT_NO_FATAL_FAILURE(ClickPresetIcon(4)); // call preset 5
    EXPECT_TRUE(WaitFor([&] { return Head("pan") == stored; })) << Head("pan").toStdString();
}

// The operator unchecks the horizontal scan while the camera still holds its answer to the start: the stop
// follows that answer, button and run state agree, and the next check starts the scan again.
TEST_F(PtzPanelTest, AHorizontalScanUncheckedBeforeItsStartIsAnsweredIsStopped)
{
    constexpr int kHeldAnswerMs = 2500; // below a command's time-out (5 s)
    QPushButton* scan = Form()->m_btnHscan;
    ASSERT_TRUE(scan->isVisible());
    TakeNotices();
    ASSERT_TRUE(s_sim->SetPtzDelay(kHeldAnswerMs));
    QTest::mouseClick(scan, Qt::LeftButton, Qt::NoModifier, scan->rect().center());
    // the camera scans at once and answers later
    const bool scanning =
        WaitFor([] { return Head("command") == QLatin1String("39") && Head("moving") == QLatin1String("1"); });
    ASSERT_TRUE(s_sim->SetPtzDelay(0));
    ASSERT_TRUE(scanning);
    ASSERT_GT(m_panel->GetController()->Pending(m_channelId), 0) << "the start was answered already";
    QTest::mouseClick(scan, Qt::LeftButton, Qt::NoModifier, scan->rect().center());
    EXPECT_FALSE(scan->isChecked());
    EXPECT_TRUE(WaitFor([] { return Head("command") == QLatin1String("40"); }, 3 * kHeldAnswerMs));
    EXPECT_TRUE(WaitFor([] { return Head("moving") == QLatin1String("0"); }));
    ASSERT_TRUE(WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) == 0; }));
    EXPECT_FALSE(scan->isChecked());
    EXPECT_EQ(m_panel->CurrentState().state, PtzPanelRules::PTZSTATE_IDLE);

    // checked again, the scan starts, and unchecked it stops
    QTest::mouseClick(scan, Qt::LeftButton, Qt::NoModifier, scan->rect().center());
    EXPECT_TRUE(scan->isChecked());
    EXPECT_TRUE(WaitFor([this] {
        return m_panel->CurrentState().state == PtzPanelRules::PTZSTATE_HSCAN &&
               Head("moving") == QLatin1String("1");
    }));
    QTest::mouseClick(scan, Qt::LeftButton, Qt::NoModifier, scan->rect().center());
    EXPECT_TRUE(WaitFor([this] {
        return m_panel->CurrentState().state == PtzPanelRules::PTZSTATE_IDLE &&
               Head("moving") == QLatin1String("0");
    }));
    EXPECT_FALSE(scan->isChecked());
    EXPECT_TRUE(TakeNotices().isEmpty()) << "no start was refused";
}

TEST_F(PtzPanelTest, AWindowWithoutAStreamLeavesThePanelDisabledAndEmpty)
{
    ASSERT_TRUE(m_panel->isEnabled());
    RefPtr<IVMSDataPRE> empty(IVMSDataPRE::CreateObject());
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(1);
    grid->SetDevID(m_device->GetID());
    grid->SetChanID(m_channelId);
    empty->AddGrid(grid.get());
    m_panel->OnSelectGridViewChanged(empty.get(), 1, m_window.get(), m_device.get());
    EXPECT_FALSE(m_panel->isEnabled());
    EXPECT_EQ(m_panel->PresetModel()->GetRowCount(), 0);
    EXPECT_EQ(m_panel->GetBoundIndex(), -1);
    EXPECT_FALSE(m_panel->GetManager()->PtzControl(0, 0, 1, 0, false, QString(), nullptr, false));
}

TEST_F(PtzPanelTest, TheFocusModeIsSentWhenChosenAndAnAutoModeReadIsWrittenBackOnBinding)
{
    QComboBox* combo = Form()->m_cbAFMF;
    ASSERT_TRUE(WaitFor([combo] { return combo->count() == 2; }));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Manual focus"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Auto focus"));
    ASSERT_EQ(s_sim->ChannelValue(2, QStringLiteral("autofocus")), 0);
    EXPECT_EQ(combo->currentIndex(), 0) << "the camera's mode";
    const qint64 writes = s_sim->ChannelValue(2, QStringLiteral("afwrites"));
    // a manual mode read leaves the combo where it stands: nothing goes back
    QTest::qWait(300);
    EXPECT_EQ(s_sim->ChannelValue(2, QStringLiteral("afwrites")), writes);

    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_TRUE(
        WaitFor([writes] { return s_sim->ChannelValue(2, QStringLiteral("afwrites")) == writes + 1; }));
    EXPECT_EQ(s_sim->ChannelValue(2, QStringLiteral("autofocus")), 1);

    // bound afresh, the auto mode read moves the combo, and the move writes the same mode back
    m_panel->Rebind(m_view.get(), 0, nullptr, m_device.get());
    ASSERT_TRUE(
        WaitFor([writes] { return s_sim->ChannelValue(2, QStringLiteral("afwrites")) == writes + 2; }));
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(s_sim->ChannelValue(2, QStringLiteral("autofocus")), 1);
}

// The manager's thread only hands a ready connection to the panel: the lists are read on the channel's
// command thread, so a silent camera holds up neither that thread nor the GUI, and the answer is shown.
// The live page goes while a pad command waits on a silent camera: the panel goes at once, and the command
// keeps what it uses (the manager) until it has ended on its own thread.
TEST_F(PtzPanelTest, ThePanelGoesAtOnceWhileACommandWaitsOnASilentCamera)
{
    ASSERT_TRUE(s_sim->SetOffline(true));
    QPushButton* up = Form()->m_btnPTZUp;
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    ASSERT_TRUE(WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) > 0; }));
    QTest::qWait(100); // the command is under way, waiting on the camera
    const std::weak_ptr<IPTZManager> manager = m_panel->WatchManager();

    QElapsedTimer closing;
    closing.start();
    m_panel.reset();
    EXPECT_LT(closing.elapsed(), kPanelGoneWithinMs) << "the panel waited for the camera";
    EXPECT_FALSE(manager.expired()) << "the running command lost its manager";
    ASSERT_TRUE(s_sim->SetOffline(false));
    EXPECT_TRUE(WaitFor([&manager] { return manager.expired(); }, kSilentReadMs));
}

TEST_F(PtzPanelTest, AReadyConnectionIsReadOnTheCommandThreadWhileTheGuiRuns)
{
    IPTZManager* manager = m_panel->GetManager();
    CJXPtzAdvCfg* config = manager->ReadTours();
    ASSERT_NE(config, nullptr);
    const int shown = m_panel->ReadsShown();
    ASSERT_TRUE(s_sim->SetOffline(true));
    std::atomic<bool> handed{false};
    std::thread news([&] {
        m_panel->OnPTZReady(m_channelId, false, config);
        handed = true;
    });
    // the calling thread is back at once although the camera says nothing
    ASSERT_TRUE(WaitFor([&handed] { return handed.load(); }));
    news.join();
    // the read waits on the channel's thread while the GUI thread serves its timers
    ASSERT_TRUE(WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) > 0; }));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 20; }));
    EXPECT_GT(m_panel->GetController()->Pending(m_channelId), 0);
    EXPECT_EQ(m_panel->ReadsShown(), shown);
    ASSERT_TRUE(s_sim->SetOffline(false));
    ASSERT_TRUE(
        WaitFor([this] { return m_panel->GetController()->Pending(m_channelId) == 0; }, kSilentReadMs));

    // with the camera back, a new binding reads and shows the lists again
    const int before = m_panel->ReadsShown();
    m_panel->Rebind(m_view.get(), 0, nullptr, m_device.get());
    ASSERT_TRUE(WaitFor([&] { return m_panel->ReadsShown() > before; }, kSilentReadMs));
    EXPECT_EQ(m_panel->PresetModel()->GetRowCount(), kPresetRows);
}
