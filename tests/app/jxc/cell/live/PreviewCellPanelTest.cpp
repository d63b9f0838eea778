// The live panel's answers to its cells' requests, its opening of channels, and what a live cell does with
// channels it cannot play (device records the store holds, no stream needed).
#include "LiveFixture.h"
#include "SimulatedNvr.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"

#include "DUVIdoror/DUVIdoror.h"

#include "support/FilledHost.h"
#include "support/PaintedTexts.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {
// Looks the key up in the PreviewCell translation context, so the expected lines follow whatever
// translator is installed. With no translation found, Qt hands back the key itself and the
// comparison is made on that.
QString Tr(const char* key)
{
    return QCoreApplication::translate("PreviewCell", key);
}

// Gives each test a new panel shown in a host window of 800 x 600. The tests speak to the panel
// both ways: directly through its methods, and through Request as one of its cells would.
class PreviewCellPanelTest : public LiveFixture
{
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        // A failed assertion here skips the test's body but still runs TearDown, so TearDown has
        // to cope with a host that was never made.
        ASSERT_TRUE(ShowFilledHost(host, panel, QSize(800, 600)));
    }
    void TearDown() override
    {
        host.reset();
        CellFixture::TearDown();
    }
    // A request as a cell sends it.
    QVariant Request(int cell, unsigned code, const QVariant& argument = QVariant())
    {
        // The first number picks the cell that sends; the argument may name a different one, as
        // when cell 0 asks about cell 99. The sending cell must exist, since it is dereferenced
        // unchecked.
        return panel->LiveCell(cell)->SendRequest(code, argument);
    }

    std::unique_ptr<QWidget> host;
    // Filled in by ShowFilledHost during SetUp. TearDown resets only the host and leaves this
    // pointer as it was, so nothing may use it after that.
    PreviewCellPanel* panel = nullptr;
};

// Answers are 1 for the main stream and 2 for the sub stream. At 2 x 2 each cell gets 1, at 3 x 3
// the answer drops to 2, and maximising brings 1 back for that cell alone.
TEST_F(PreviewCellPanelTest, StreamChoiceByLayoutAndMaximising)
{
    EXPECT_EQ(panel->GetCellStream(-1), 0) << "nothing selected yet";
    panel->SetGridLayout(2, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Request(i, PREVIEW_REQ_STREAM, i).toInt(), 1);
    panel->SetGridLayout(3, 3);
    EXPECT_EQ(Request(4, PREVIEW_REQ_STREAM, 4).toInt(), 2);
    // The selection has to come before the query with -1 below: that query resolves to cell 4, now
    // maximised, and gets 1 although cell 0 sends it. Cell 3, not maximised, still gets 2.
    panel->SelectCell(4);
    EXPECT_EQ(Request(4, PREVIEW_REQ_MAXIMIZE).toInt(), 0);
    EXPECT_TRUE(panel->LiveCell(4)->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_TRUE(panel->IsFlipMode()) << "maximised as by the operator";
    EXPECT_EQ(Request(4, PREVIEW_REQ_STREAM, 4).toInt(), 1) << "the maximised cell";
    EXPECT_EQ(Request(0, PREVIEW_REQ_STREAM, -1).toInt(), 1) << "negative: the selected cell";
    EXPECT_EQ(Request(3, PREVIEW_REQ_STREAM, 3).toInt(), 2);
}

TEST_F(PreviewCellPanelTest, RequestsBecomeSignals)
{
    panel->SetGridLayout(2, 2);
    const RefPtr<IVMSDataDEV> nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), 4);
    ASSERT_TRUE(nvr);
    QSignalSpy remote(panel, &PreviewCellPanel::sigRemoteConfig);
    QSignalSpy playback(panel, &PreviewCellPanel::sigNav2Playback);
    QSignalSpy settings(panel, &PreviewCellPanel::sigSystemConfig);
    QSignalSpy meta(panel, &PreviewCellPanel::sigClearInMeta);
    QSignalSpy status(panel, &PreviewCellPanel::sigChnStatusChanged);

    // Cell 0 sends every row in this order, and the spies are never cleared, so counts add up from
    // row to row and are compared as differences.
    const struct
    {
        unsigned code;
        QVariant argument;
        int answer;
        QSignalSpy* spy; // the one signal it raises, or none
    } cases[] = {
        {PREVIEW_REQ_REMOTE_CONFIG, 0, 0, nullptr}, // asks for full screen: false
        {PREVIEW_REQ_REMOTE_CONFIG, 7u, 0, &remote},
        {PREVIEW_REQ_PLAYBACK, QVariant(), 0, &playback},
        {PREVIEW_REQ_SYSTEM_CONFIG, QVariant(), 0, &settings},
        {PREVIEW_REQ_CLEAR_META, 2, 0, &meta},
        {PREVIEW_REQ_CHANNEL_STATUS, 99, -1, nullptr}, // no live cell there
        {PREVIEW_REQ_CHANNEL_STATUS, 1, -1, nullptr},  // a cell whose device is unknown
        {PREVIEW_REQ_SMART_CLOSED, 99, -1, nullptr},
        {PREVIEW_REQ_SMART_CLOSED, 1, 0, nullptr},
        {CELL_REQ_IS_MAXIMIZED, 1, 0, nullptr}, // the base panel's
    };
    for (const auto& c : cases) {
        const int before = c.spy ? c.spy->count() : 0;
        // The sum over all five spies catches a signal raised by the wrong request. For the
        // playback row it goes from 1, left by the remote configuration row, to 2, while the
        // playback spy itself goes from 0 to 1.
        const int signalsBefore =
            remote.count() + playback.count() + settings.count() + meta.count() + status.count();
        EXPECT_EQ(Request(0, c.code, c.argument).toInt(), c.answer) << c.code;
        const int signalsAfter =
            remote.count() + playback.count() + settings.count() + meta.count() + status.count();
        EXPECT_EQ(signalsAfter - signalsBefore, c.spy ? 1 : 0) << c.code;
        if (c.spy) {
            EXPECT_EQ(c.spy->count(), before + 1) << c.code;
        }
    }
    EXPECT_EQ(remote.first().at(0).toUInt(), 7u);
    EXPECT_EQ(meta.first().at(0).toInt(), 2);

    // The same two requests as in the table now answer differently: 0 gives true, and 7 gives -1
    // without a signal, so the remote count stays at the table's 1.
    panel->SetFullScreenFlag(true);
    EXPECT_TRUE(Request(0, PREVIEW_REQ_REMOTE_CONFIG, 0).toBool());
    EXPECT_EQ(Request(0, PREVIEW_REQ_REMOTE_CONFIG, 7u).toInt(), -1) << "refused in full screen";
    EXPECT_EQ(remote.count(), 1);
    panel->SetFullScreenFlag(false);
}

TEST_F(PreviewCellPanelTest, ChannelsThatCannotPlayStartNothing)
{
    panel->SetGridLayout(2, 2);
    const RefPtr<IVMSDataDEV> nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), 4);
    const RefPtr<IVMSDataDEV> away =
        StoreSimulatedNvr(m_server, *s_others, QStringLiteral("Away NVR"), 1, QString(), 0);
    const RefPtr<IVMSDataDEV> changed =
        StoreSimulatedNvr(m_server, *s_others, QStringLiteral("Gate NVR"), 1, QString(), 1);
    ASSERT_TRUE(nvr && away && changed);
    // The setters change the record held here; JXCUpdateDev passes the change to the store, which
    // must have it before the channels are opened.
    away->SetOnline(0);
    ASSERT_EQ(JXCUpdateDev(m_server, away.get()), 0);
    changed->SetPwdChanged(true);
    ASSERT_EQ(JXCUpdateDev(m_server, changed.get()), 0);

    PreviewParam disabled = ChannelsOf(nvr.get(), 1).first();
    disabled.enabled = 0;
    PreviewParam missing = ChannelsOf(nvr.get(), 1).first();
    // The device was stored with four channels, so index 40 names none of them.
    missing.channelIndex = 40;
    // the closed window still names the device and the channel it was given, and the code of the check
    const auto channelLine = [](const RefPtr<IVMSDataDEV>& device, int channel) {
        // The arg call binds to the last literal alone, so a percent sign in a translated text is
        // left untouched. For channel 40 the line ends with ": 40," and the stream's name.
        return Tr("K0433_Device") + QStringLiteral(": ") + QString::number(device->GetID()) +
               QLatin1Char(' ') + Tr("K0478_Channel") + QStringLiteral(": %1,").arg(channel) +
               Tr("K0435_MainStream");
    };
    const struct
    {
        PreviewParam param;
        int error; // what the cell shows; 0: it never checked
        bool prompt;
        QStringList shown; // the information block's lines as painted; empty: not looked at
    } cases[] = {
        {disabled, 0, false, {}},
        {missing,
         DEVICE_CHECK_NO_CHANNEL,
         false,
         {channelLine(nvr, 40), Tr("K0074_ErrorCode") + QStringLiteral(": 2001,")}},
        {ChannelsOf(away.get(), 1).first(),
         DEVICE_CHECK_OFFLINE,
         false,
         {channelLine(away, 1), Tr("K0074_ErrorCode") + QStringLiteral(": 1002,")}},
        {ChannelsOf(changed.get(), 1).first(), DEVICE_CHECK_PASSWORD_CHANGED, true, {}},
    };
    // All rows open into cell 0 one after another, so each also shows that the error and prompt of
    // the row before have been replaced.
    for (const auto& c : cases) {
        panel->OpenChannels(0, {c.param});
        PreviewCell* cell = panel->LiveCell(0);
        // A repaint draws at once instead of waiting for the event loop, so the state read below
        // is that of a painted cell.
        cell->repaint();
        EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING)) << c.error;
        EXPECT_EQ(cell->GetPreviewCtrl()->HasPlayer(), false) << c.error;
        EXPECT_EQ(cell->DisplayInfo().errorCode, c.error);
        EXPECT_EQ(cell->DisplayInfo().promptShown, c.prompt) << c.error;
        if (!c.shown.isEmpty())
            EXPECT_EQ(PaintedTexts::Of(cell), c.shown) << c.error;
        if (c.prompt) {
            uint32_t device = 0;
            // The centre of the painted prompt text must count as a hit. The device number starts
            // at 0, so a match proves that the hit test wrote it.
            EXPECT_TRUE(cell->HitPasswordPrompt(cell->DisplayInfo().promptTextRect.center(), &device));
            EXPECT_EQ(device, changed->GetID());
        }
    }
}

TEST_F(PreviewCellPanelTest, OpeningMoreChannelsThanAPageGrowsThePanel)
{
    panel->SetGridLayout(2, 2);
    const RefPtr<IVMSDataDEV> nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), 6);
    ASSERT_TRUE(nvr);
    panel->OpenChannels(0, ChannelsOf(nvr.get(), 6));
    EXPECT_EQ(panel->GetCellsInUse(), 6);
    // Six channels at four cells a page need two pages, the second only partly used.
    EXPECT_EQ(panel->GetPageCount(), 2);
    EXPECT_EQ(panel->GetSelectedIndex(), 3) << "the page's last cell";
    // No wait is needed: a cell counts as working as soon as it has been opened, before any
    // picture arrives.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(panel->LiveCell(i)->TestState(CELL_STATE_WORKING)) << i;
    for (int i = 4; i < 6; ++i) {
        EXPECT_FALSE(panel->LiveCell(i)->TestState(CELL_STATE_WORKING)) << "off the page: waits for it";
        // Cells count from 0 and channels from 1, so cell 4 holds channel 5.
        EXPECT_EQ(panel->LiveCell(i)->Channel().channelIndex, uint32_t(i + 1));
    }
    panel->NextPage();
    EXPECT_TRUE(panel->LiveCell(4)->TestState(CELL_STATE_WORKING));
    EXPECT_TRUE(panel->LiveCell(5)->TestState(CELL_STATE_WORKING));
    EXPECT_FALSE(panel->LiveCell(0)->isVisible());

    // the same channel again does not close the working cell; another one closes it first
    QSignalSpy status(panel, &PreviewCellPanel::sigChnStatusChanged);
    // The last of five channels is channel 5, which cell 4 already plays. The spy was made after
    // the page turned, so signals from the earlier openings are not counted.
    panel->OpenChannelAt(4, ChannelsOf(nvr.get(), 5).last());
    EXPECT_TRUE(panel->LiveCell(4)->TestState(CELL_STATE_WORKING));
    EXPECT_EQ(status.count(), 0);
    panel->OpenChannelAt(4, ChannelsOf(nvr.get(), 1).first());
    // Further status signals may follow the closing one, hence at least one and a look at the
    // first. The check must be fatal, because first() needs a list that is not empty.
    ASSERT_GE(status.count(), 1);
    EXPECT_EQ(status.first().at(3).toInt(), 0) << "the old channel reported closed";
    EXPECT_EQ(panel->LiveCell(4)->Channel().channelIndex, 1u);
}
} // namespace
