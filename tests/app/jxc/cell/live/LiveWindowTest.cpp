// The live cell panel in its test window on the simulated NVR, driven with the mouse at the painted
// places: sixteen channels on sub streams at 4 x 4, the main stream for a maximised cell and for four
// cells, a device that drops and comes back, and the password prompt of a device whose password changed.
#include "LiveFixture.h"
#include "LiveWindow.h"
#include "SimulatedNvr.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/CJXUrl.h"
#include "Plimsa/RenderView.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cstdio>

namespace {
constexpr int kMainWidth = 1280;
constexpr int kMainHeight = 720;
constexpr int kSubWidth = 640;
constexpr int kSubHeight = 360;

// A free loopback port, for a simulator that must come back where it was.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class LiveWindowTest : public LiveFixture
{
public:
    // The hall NVR on fixed ports: dropping it ends its process (every stream breaks), restoring starts it
    // again on the same ports.
    static void SetUpTestSuite()
    {
        LiveFixture::SetUpTestSuite();
        s_hall = new DevsimLauncher({QStringLiteral("--type"), QStringLiteral("NVR"),
                                     QStringLiteral("--channels"), QString::number(kChannels),
                                     QStringLiteral("--password"), QStringLiteral("Hall@sim:1"),
                                     QStringLiteral("--port"), QString::number(FreePort()),
                                     QStringLiteral("--tls-port"), QString::number(FreePort())});
        if (!s_hall->Start())
            qWarning("devsim did not start: %s", qPrintable(s_hall->Error()));
    }
    static void TearDownTestSuite()
    {
        delete s_hall;
        s_hall = nullptr;
        LiveFixture::TearDownTestSuite();
    }

protected:
    static inline DevsimLauncher* s_hall = nullptr;

    void SetUp() override
    {
        LiveFixture::SetUp();
        if (!s_hall->IsRunning()) {
            ASSERT_TRUE(s_hall->Start());
        }
        nvr = StoreSimulatedNvr(m_server, *s_hall, QStringLiteral("Hall NVR"), kChannels);
        gate = StoreSimulatedNvr(m_server, *s_others, QStringLiteral("Gate NVR"), 1,
                                 QStringLiteral("Old@sim:1"), 1);
        ASSERT_TRUE(nvr && gate) << s_devsim->httpPort() << " " << s_others->httpPort(0) << " "
                                 << s_others->httpPort(1);
        LiveWindow::Sources sources;
        sources.channels = ChannelsOf(nvr.get(), kChannels);
        sources.passwordChanged = ChannelsOf(gate.get(), 1).first();
        sources.setOffline = [](bool offline) {
            if (offline)
                s_hall->Stop();
            else
                s_hall->Start();
        };
        window = std::make_unique<LiveWindow>(sources);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        CellFixture::TearDown();
    }

    void Click(const QString& button)
    {
        QPushButton* widget = window->Button(button);
        ASSERT_NE(widget, nullptr) << button.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    PreviewCell* Cell(int index) { return window->Panel()->LiveCell(index); }
    static const PreviewState* State(PreviewCell* cell) { return cell->GetPreviewCtrl()->GetPreviewState(); }
    // The cell decodes its stream at this size, and its view shows it.
    static bool Decodes(PreviewCell* cell, int width, int height)
    {
        const PreviewState* state = State(cell);
        ZODUD::RenderView* view = cell->GetRenderView(0);
        return cell->TestState(CELL_STATE_WORKING) && state->videoWidth == width &&
               state->videoHeight == height && view && view->HasPicture();
    }
    bool CellsDecode(int first, int count, int width, int height)
    {
        for (int i = first; i < first + count; ++i)
            if (!Decodes(Cell(i), width, height))
                return false;
        return true;
    }
    // Press, release and the double-click, as a mouse gives them, on the cell's video.
    static void DoubleClick(PreviewCell* cell)
    {
        QWidget* target = cell->GetRenderView(0) ? static_cast<QWidget*>(cell->GetRenderView(0)) : cell;
        const QPoint centre = target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, centre);
    }
    std::string Status() const { return window->StatusText().toStdString(); }

    RefPtr<IVMSDataDEV> nvr;
    RefPtr<IVMSDataDEV> gate;
    std::unique_ptr<LiveWindow> window;
};

TEST_F(LiveWindowTest, SubStreamsAtFourByFourAndTheMainStreamWhereACellHasRoom)
{
    Click(QStringLiteral("open"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, kChannels, kSubWidth, kSubHeight); })) << Status();
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(State(Cell(i))->streamInUse, 2);

    // a double click maximises the cell: its video comes back on the main stream
    PreviewCell* fifth = Cell(4);
    DoubleClick(fifth);
    EXPECT_TRUE(fifth->TestState(CELL_STATE_MAXIMIZED));
    ASSERT_TRUE(WaitFor([&] { return Decodes(fifth, kMainWidth, kMainHeight); })) << Status();
    EXPECT_TRUE(Decodes(Cell(3), kSubWidth, kSubHeight)) << "the others keep their sub streams";
    DoubleClick(fifth);
    EXPECT_FALSE(fifth->TestState(CELL_STATE_MAXIMIZED));
    ASSERT_TRUE(WaitFor([&] { return Decodes(fifth, kSubWidth, kSubHeight); })) << Status();

    // four cells have room for main streams, nine don't
    Click(QStringLiteral("layout4"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 4, kMainWidth, kMainHeight); })) << Status();
    Click(QStringLiteral("layout9"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 9, kSubWidth, kSubHeight); })) << Status();
    Click(QStringLiteral("layout4"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 4, kMainWidth, kMainHeight); })) << Status();
}

TEST_F(LiveWindowTest, ACellRecoversWhenItsDeviceComesBack)
{
    Click(QStringLiteral("layout4"));
    Click(QStringLiteral("open"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 4, kMainWidth, kMainHeight); })) << Status();
    PreviewCell* first = Cell(0);

    Click(QStringLiteral("drop"));
    // the cell says so: its picture gives way to the stream's state, the display keeps the error
    ASSERT_TRUE(WaitFor([&] { return !first->GetRenderView(0)->HasPicture(); }, 30000)) << Status();
    EXPECT_FALSE(first->GetRenderView(0)->StatusText().isEmpty());
    EXPECT_TRUE(first->TestState(CELL_STATE_WORKING))
        << "the cell keeps its channel while the device is away";

    Click(QStringLiteral("restore"));
    QElapsedTimer back;
    back.start();
    // a player retries soon, then at most every 0.5 s, once its open, cut off with the device, has timed out
    // (8 s)
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 4, kMainWidth, kMainHeight); }, 30000)) << Status();
    std::printf("pictures back %lld ms after the device\n", static_cast<long long>(back.elapsed()));
    EXPECT_EQ(first->DisplayInfo().errorCode, 0) << "a key frame clears the error";
}

TEST_F(LiveWindowTest, APasswordThatChangedAsksForANewLogIn)
{
    Click(QStringLiteral("layout4"));
    Click(QStringLiteral("open"));
    ASSERT_TRUE(WaitFor([this] { return CellsDecode(0, 4, kMainWidth, kMainHeight); })) << Status();

    // the gate's stored password is not the device's any more: opened into the selected cell
    PreviewCell* second = Cell(1);
    QTest::mouseClick(second->GetRenderView(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(window->Panel()->GetSelectedIndex(), 1);
    QSignalSpy closed(window->Panel(), &PreviewCellPanel::sigChnStatusChanged);
    Click(QStringLiteral("password"));
    ASSERT_GE(closed.count(), 1) << "the old channel was reported closed first";
    EXPECT_EQ(closed.first().at(3).toInt(), 0);
    ASSERT_TRUE(WaitFor([&] { return second->DisplayInfo().promptShown; })) << Status();
    EXPECT_EQ(second->DisplayInfo().errorCode, -29);
    EXPECT_EQ(second->GetPreviewCtrl()->GetChannelRef()->deviceId, gate->GetID());
    EXPECT_FALSE(second->GetRenderView(0)->isVisible()) << "the video's view gives way to the prompt";

    QSignalSpy relogin(window->Panel(), &PreviewCellPanel::sigDeviceRelogin);
    const QRect lock = second->DisplayInfo().lockRect;
    ASSERT_FALSE(lock.isNull());
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(lock.center().x(), 4));
    EXPECT_EQ(relogin.count(), 0) << "a click beside the prompt asks nothing";
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, lock.center());
    ASSERT_EQ(relogin.count(), 1);
    EXPECT_EQ(relogin.first().at(0).toUInt(), gate->GetID());
    EXPECT_EQ(window->LastRelogin(), gate->GetID());
    EXPECT_TRUE(Decodes(Cell(0), kMainWidth, kMainHeight)) << "the other cells play on";
}

TEST_F(LiveWindowTest, ATourWindowPlaysTheStreamAddressItsRecordCarries)
{
    // four cells have room for the main stream: the channel's own choice
    Click(QStringLiteral("layout4"));
    // the tour's stepper built the sub stream's address of channel 1, with the device's user and password
    CJXUrl sub(nvr->GetStreamURL(1, 2, false).toUtf8().constData());
    sub.SetUser(nvr->GetUser().toUtf8().constData(), nvr->GetPwd().toUtf8().constData());
    RefPtr<IVMSDataPanelGrid> record(IVMSDataPanelGrid::CreateObject());
    record->SetDevID(nvr->GetID());
    record->SetChanID(ChannelsOf(nvr.get(), 1).first().channelId);
    record->SetChanIndex(1);
    record->SetStream(1);
    record->SetEnabled(true);
    record->SetStreamURL(sub.GetURLFull().ToQString());
    record->SetAccessKey(nvr->GetAccessKey());
    record->SetIsCruiseShowLogo(true);
    PreviewCell* first = Cell(0);
    first->SetCruiseGridData(record.get());
    ASSERT_TRUE(WaitFor([&] { return Decodes(first, kSubWidth, kSubHeight); })) << Status();
    EXPECT_EQ(QString::fromUtf8(first->GetPreviewCtrl()->StreamAddress()), record->StreamURL());

    // the window closed and the same record opened as any view's: the channel's own choice again
    first->CloseCell();
    first->SetGridData(record.get());
    ASSERT_TRUE(WaitFor([&] { return Decodes(first, kMainWidth, kMainHeight); })) << Status();
}
} // namespace
