// The playback page in its frame on the simulated NVR: the tabs switch the page's mode (a tab already
// shown changes nothing, the picture tab closes every window), a device going offline closes every
// window of it, also past an empty window, and the play controls by mouse (pause, play, thirty seconds on
// and back, speeds, a frame step, stop, close all, and synchronous play refused to more windows than it
// takes); the search panel on the page as the tabs set it, its event results docked, popped out and
// hidden by mouse.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/page/FullScreenToolbar.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/RecordSearchRules.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/classic/smart/smartplaybacksetting.h"

#include "base/DevicesStatusServices.h"
#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlInner.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "ui_PagePlayback.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "support/DevsimLauncher.h"
#include "support/WidgetClicks.h"

#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/FisheyeWnd.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXAudioDevice.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QStandardItemModel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>

namespace {
// Confirms the clip dialog with its defaults when it shows, as the operator would.
class ClipDialogAnswerer : public QObject
{
public:
    ClipDialogAnswerer() { qApp->installEventFilter(this); }
    ~ClipDialogAnswerer() override { qApp->removeEventFilter(this); }
    int Answered() const { return m_answered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<RecordClipDialog*>(watched)) {
                ++m_answered;
                QTimer::singleShot(0, dialog, [dialog] {
                    WidgetClicks::ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
                });
            }
        }
        return false;
    }

private:
    int m_answered = 0;
};

// A speaker that keeps the loudest sample it was given since the last clear.
class PeakSpeaker : public IJXAudioSink
{
public:
    static std::atomic<int>& Peak()
    {
        static std::atomic<int> peak{0};
        return peak;
    }
    static std::atomic<int64_t>& Bytes()
    {
        static std::atomic<int64_t> bytes{0};
        return bytes;
    }
    static void Clear()
    {
        Peak() = 0;
        Bytes() = 0;
    }
    int Start(int, int) override { return 0; }
    int BytesFree() const override { return 1 << 24; }
    void Write(const QByteArray& pcm) override
    {
        for (int i = 0; i + 1 < pcm.size(); i += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, pcm.constData() + i, sizeof(sample));
            int expected = Peak().load();
            const int level = std::abs(int(sample));
            while (level > expected && !Peak().compare_exchange_weak(expected, level)) {
            }
        }
        Bytes() += pcm.size();
    }
    void Stop() override {}
};
} // namespace

class PagePlaybackFrameTest : public ClassicFixture
{
protected:
    // The NVR's channel that shows a fisheye camera's square picture, live and recorded.
    static constexpr int kFisheyeChannel = 4;
    static void SetUpTestSuite()
    {
        CellFixture::SetUpTestSuiteWith({QStringLiteral("--fisheye"), QString::number(kFisheyeChannel)});
    }
    // A thirty-second skip lands at least this far from where the window played (the bar's time may
    // follow the window a few seconds late).
    static constexpr int64_t kSkipMs = 20000;
    // a record search the device answers this late (a CGI call gives up after 5 s)
    static constexpr int kSlowSearchMs = 3500;
    void SetUp() override
    {
        ClassicFixture::SetUp();
        BeforeFrame();
        m_frame = std::make_unique<PagePlaybackFrame>(121);
        m_frame->resize(1400, 860);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        Page()->Panel()->Form()->m_dateEdit->setDate(m_day);
    }
    void TearDown() override
    {
        s_devsim->SetSearchDelay(0);
        m_frame.reset();
        ClassicFixture::TearDown();
    }
    // What a suite stores before the frame is made (and its search panel reads the groups).
    virtual void BeforeFrame() {}
    PagePlayback* Page() const { return m_frame->PlaybackPage(); }
    // Where the page's window plays, in ms of the played day; -1 when it does not.
    int64_t PagePlayMs(int wnd) const
    {
        CJXTime time;
        if (Page()->Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day()));
    }
    bool Plays(int wnd) const
    {
        CJXTime time;
        return Page()->Engine()->GetPlaybackTime(wnd, time) == 0 && !time.IsEmpty();
    }
    void Bind(int wnd, int channel)
    {
        RefPtr<IVMSDataGRP> group = DefaultGroup();
        Page()->addChannel(ItemOf(group.get(), channel)->GetID(), group->GetID(), wnd);
    }

    void ClickTab(int tab)
    {
        WidgetClicks::ClickCenter(m_frame->GetNavigationBox()->GetToolBox()->GetTab(tab)->GetHeader());
    }
    QImage ToggleIcon() const { return Page()->Form()->hidePanelButtonSR->icon().pixmap(16).toImage(); }
    // Clicks a window of the video panel (it becomes the current one).
    void ClickWindow(int wnd)
    {
        QTest::mouseClick(Page()->Video()->GetIndexGrid(wnd)->GetRenderView(), Qt::LeftButton);
        ASSERT_EQ(Page()->Engine()->GetCurrentWindow(), wnd);
    }
    // Opens channel n in window wnd as the operator does: the window clicked, the channel's row of the
    // search panel's tree double-clicked.
    void OpenByDoubleClick(int wnd, int channel, bool select = true)
    {
        if (select)
            ClickWindow(wnd);
        ASSERT_EQ(Page()->Engine()->GetCurrentWindow(), wnd);
        GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
        QStandardItem* group = tree->getModel()->item(0);
        ASSERT_TRUE(group && group->rowCount() >= channel);
        if (!tree->isExpanded(group->index()))
            WidgetClicks::ClickBranch(tree, group->index());
        WidgetClicks::ClickRow(tree, group->child(channel - 1)->index(), true);
    }
    // Where a part of the picture (0-1) of window wnd is painted.
    QPoint PicturePoint(int wnd, double x, double y) const
    {
        ZODUD::RenderView* view = Page()->Video()->GetIndexGrid(wnd)->GetRenderView();
        const QRect picture = ZODUD::RenderView::PictureRect(view->PictureSize(), view->rect());
        return QPoint(picture.x() + int(x * picture.width()), picture.y() + int(y * picture.height()));
    }
    // Runs the smart search of the tool chosen and waits for its answer; the device's record of what it
    // was asked ("channel=1 kind=2 points=...").
    QString SmartSearch()
    {
        QTest::mouseClick(Page()->Form()->m_btnSmartSearch, Qt::LeftButton);
        EXPECT_FALSE(Page()->Panel()->isEnabled()) << "the search runs with the panel covered";
        EXPECT_TRUE(WaitFor([this] { return Page()->Panel()->isEnabled(); }));
        return s_devsim->Recordings(QStringLiteral("lastsmart=1"));
    }
    // The points of the device's record, in parts of the picture.
    static QList<QPointF> AskedPoints(const QString& asked)
    {
        QList<QPointF> points;
        const QStringList values = asked.section(QStringLiteral("points="), 1)
                                       .section(QLatin1Char(' '), 0, 0)
                                       .split(QLatin1Char(','));
        for (int i = 0; i + 1 < values.size(); i += 2)
            points << QPointF(values[i].toDouble() / ZODUD::RenderView::kGraphPointScale,
                              values[i + 1].toDouble() / ZODUD::RenderView::kGraphPointScale);
        return points;
    }
    static bool Near(const QList<QPointF>& asked, const QList<QPointF>& drawn)
    {
        if (asked.size() != drawn.size())
            return false;
        for (int i = 0; i < asked.size(); ++i)
            if (std::abs(asked[i].x() - drawn[i].x()) > 0.02 || std::abs(asked[i].y() - drawn[i].y()) > 0.02)
                return false;
        return true;
    }

    // Cuts a clip of window wnd by the cut button's two presses about a second of play apart; the clip
    // dialog is answered with its defaults.
    void CutClip(int wnd, const std::function<void()>& beforeEnd = {}, bool select = true, int spanMs = 1500)
    {
        if (select)
            ClickWindow(wnd);
        ClipDialogAnswerer answerer;
        Ui::PagePlayback* form = Page()->Form();
        const int64_t from = PagePlayMs(wnd);
        QTest::mouseClick(form->m_btnRecord, Qt::LeftButton);
        ASSERT_TRUE(form->m_btnRecord->isChecked());
        ASSERT_TRUE(WaitFor([&] { return PagePlayMs(wnd) >= from + spanMs; }));
        if (beforeEnd)
            beforeEnd();
        QTest::mouseClick(form->m_btnRecord, Qt::LeftButton);
        EXPECT_EQ(answerer.Answered(), 1);
    }

    std::unique_ptr<PagePlaybackFrame> m_frame;
};

TEST_F(PagePlaybackFrameTest, TabsSwitchTheModeAndThePictureTabClosesTheWindows)
{
    EXPECT_EQ(Page()->CurrentTab(), PagePlayback::kRecordTab);
    EXPECT_TRUE(Page()->isVisible());
    Bind(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    // the tab already shown closes nothing
    ClickTab(PagePlaybackFrame::kRecordTab);
    EXPECT_TRUE(Page()->Engine()->GetWindowData(0) != nullptr);
    EXPECT_TRUE(Plays(0));
    // the picture tab takes the page into mode 3 with every window closed
    ClickTab(PagePlaybackFrame::kPictureTab);
    EXPECT_EQ(Page()->CurrentTab(), PagePlayback::kPictureTab);
    EXPECT_EQ(Page()->Engine()->GetPlayState(0), 0);
    EXPECT_FALSE(Plays(0));
    EXPECT_TRUE(m_frame->PicturePage()->isVisible());
    // the smart tab works in one window; the record tab puts the layout back
    ClickTab(PagePlaybackFrame::kSmartTab);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 1);
    ClickTab(PagePlaybackFrame::kRecordTab);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 4);
}

namespace {
// Hands every smart settings dialog that shows to a step of the test, which answers it as the operator would.
class SmartSettingsAnswerer : public QObject
{
public:
    explicit SmartSettingsAnswerer(std::function<void(smartplaybacksetting*)> answer)
        : m_answer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    ~SmartSettingsAnswerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<smartplaybacksetting*>(watched))
                QTimer::singleShot(0, dialog, [this, dialog] { m_answer(dialog); });
        }
        return false;
    }

private:
    std::function<void(smartplaybacksetting*)> m_answer;
};
} // namespace

TEST_F(PagePlaybackFrameTest, TheSmartSettingsDialogShowsItsTitleAndItsValuesComeBack)
{
    ClickTab(PagePlaybackFrame::kSmartTab);
    QWidget* button = Page()->Form()->m_btnSmartSetting;
    ASSERT_TRUE(WaitFor([button] { return button->isVisible(); }));
    QStringList titles;
    QStringList advances;
    SmartSettingsAnswerer answerer([&](smartplaybacksetting* dialog) {
        titles << dialog->GetTitleBar()->Title();
        auto* advance = dialog->GetMainWidget()->findChild<QLineEdit*>(QStringLiteral("lineEditPre"));
        advances << advance->text();
        advance->selectAll();
        QTest::keyClicks(advance, QStringLiteral("12"));
        WidgetClicks::ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.first(), ClassicPageText::Tr("K4760_Set"));
    // the page starts with 5 seconds and keeps what the operator confirmed
    EXPECT_EQ(advances, QStringList({QStringLiteral("5"), QStringLiteral("12")}));
}

TEST_F(PagePlaybackFrameTest, ALineAndAnAreaDrawnOnTheSmartWindowAreWhatTheDeviceSearches)
{
    ClickTab(PagePlaybackFrame::kSmartTab);
    ASSERT_EQ(Page()->Layout().GetCellCount(), 1);
    OpenByDoubleClick(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    Ui::PagePlayback* form = Page()->Form();
    ZODUD::RenderView* view = Page()->Video()->GetIndexGrid(0)->GetRenderView();
    ASSERT_TRUE(WaitFor([view] { return view->HasPicture(); }));

    // a line dragged down the middle of the picture, across the way the recorded box moves
    QTest::mouseClick(form->m_btnSmartLine, Qt::LeftButton);
    ASSERT_TRUE(form->m_btnSmartLine->isChecked());
    EXPECT_EQ(Page()->SmartKind(), 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, PicturePoint(0, 0.5, 0.1));
    QTest::mouseMove(view, PicturePoint(0, 0.5, 0.5));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, PicturePoint(0, 0.5, 0.9));
    const QString line = SmartSearch();
    EXPECT_TRUE(line.startsWith(QStringLiteral("channel=1 kind=2 "))) << line.toStdString();
    EXPECT_TRUE(Near(AskedPoints(line), {QPointF(0.5, 0.1), QPointF(0.5, 0.9)})) << line.toStdString();
    EXPECT_FALSE(Page()->SmartPeriods().isEmpty()) << "the box crosses the middle of the picture";

    // the same line above the box's way is never crossed
    QTest::mouseClick(form->m_btnSmartLine, Qt::LeftButton);
    QTest::mouseClick(form->m_btnSmartLine, Qt::LeftButton);
    ASSERT_TRUE(form->m_btnSmartLine->isChecked());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, PicturePoint(0, 0.5, 0.05));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, PicturePoint(0, 0.5, 0.3));
    const QString high = SmartSearch();
    EXPECT_TRUE(Near(AskedPoints(high), {QPointF(0.5, 0.05), QPointF(0.5, 0.3)})) << high.toStdString();
    EXPECT_TRUE(Page()->SmartPeriods().isEmpty());

    // an area of four corners clicked one after another round the box's way
    QTest::mouseClick(form->m_btnSmartArea, Qt::LeftButton);
    ASSERT_TRUE(form->m_btnSmartArea->isChecked());
    EXPECT_FALSE(form->m_btnSmartLine->isChecked());
    EXPECT_EQ(Page()->SmartKind(), 3);
    const QList<QPointF> corners = {QPointF(0.2, 0.4), QPointF(0.8, 0.4), QPointF(0.8, 0.8),
                                    QPointF(0.2, 0.8)};
    for (const QPointF& corner : corners)
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PicturePoint(0, corner.x(), corner.y()));
    EXPECT_EQ(view->GraphRegion().size(), corners.size());
    const QString area = SmartSearch();
    EXPECT_TRUE(area.startsWith(QStringLiteral("channel=1 kind=3 "))) << area.toStdString();
    EXPECT_TRUE(Near(AskedPoints(area), corners)) << area.toStdString();
    EXPECT_FALSE(Page()->SmartPeriods().isEmpty()) << "the box passes through the area";
    // another tab closes the window: its drawing goes with its picture
    ClickTab(PagePlaybackFrame::kRecordTab);
    EXPECT_FALSE(Plays(0));
    EXPECT_TRUE(view->GraphRegion().isEmpty());
    EXPECT_TRUE(view->GraphLine().isNull());
}

TEST_F(PagePlaybackFrameTest, AWindowRefusedForSynchronousPlayIsLabelledWithoutAChannel)
{
    Ui::PagePlayback* form = Page()->Form();
    QTest::mouseClick(form->m_btnSelectView, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible(); }));
    QTest::mouseClick(Page()->LayoutPicker()->StandardButton(PreviewLayoutRules::ButtonIndex(9)),
                      Qt::LeftButton);
    ASSERT_EQ(Page()->Layout().GetCellCount(), 9);
    const int limit = Page()->MaxSyncNum();
    for (int wnd = 0; wnd < limit; ++wnd) {
        OpenByDoubleClick(wnd, wnd + 1);
        ASSERT_TRUE(WaitFor([&] { return Plays(wnd); })) << wnd;
    }
    QTest::mouseClick(form->m_btnSync, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return Page()->Engine()->IsSyncPlay(); }));
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    // one channel more than synchronous play takes
    OpenByDoubleClick(limit, limit + 1);
    const QString refused = QCoreApplication::translate("RecordSearch", "K8611_SyncSupportMax").arg(limit);
    EXPECT_TRUE(WaitFor([&] { return notices.contains(refused); }))
        << notices.join(QLatin1Char('|')).toStdString();
    QObject::disconnect(spy);
    EXPECT_FALSE(Plays(limit));
    // the window list names no channel for the window that has none
    QComboBox* windows = Page()->Results()->Form()->m_cmbChannel;
    EXPECT_EQ(windows->itemText(limit), QStringLiteral("Grid%1").arg(limit + 1));
    EXPECT_EQ(windows->itemText(0).section(QLatin1Char('('), 0, 0), QStringLiteral("Grid1"));
    EXPECT_NE(windows->itemText(0), QStringLiteral("Grid1")) << "a playing window names its channel";
}

TEST_F(PagePlaybackFrameTest, TheCalendarMarksOnlyTheRecordDaysOfTheChannelPressed)
{
    RecordSearch* panel = Page()->Panel();
    GroupTreeView* tree = panel->Form()->treeViewGroup;
    QCalendarWidget* calendar = panel->Form()->m_dateEdit->calendarWidget();
    QStandardItem* group = tree->getModel()->item(0);
    ASSERT_TRUE(group && group->rowCount() > 0);
    WidgetClicks::ClickBranch(tree, group->index());
    const auto bold = [calendar](const QDate& day) {
        return calendar->dateTextFormat(day).fontWeight() == QFont::Bold;
    };
    // as in the running client: the stored record does not follow the device's state, the device page's
    // answer does
    m_device->SetOnline(0);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    int online = 1;
    DevicesStatusServices::SetOnlineResolver([&online](uint32_t) { return online; });
    const std::shared_ptr<void> resolverBack(
        nullptr, [](void*) { DevicesStatusServices::SetOnlineResolver(nullptr); });
    // the channel pressed: the played day holds its recordings
    QSignalSpy days(panel, &RecordSearch::recordDaysChanged);
    WidgetClicks::ClickRow(tree, group->child(0)->index());
    ASSERT_TRUE(WaitFor([&] { return days.count() > 0; }));
    EXPECT_NE(days.last().at(0).toUInt(), 0u);
    EXPECT_TRUE(bold(m_day));
    // the group's row is no channel: the month shows no record days, not those of the channel before
    WidgetClicks::ClickRow(tree, group->index());
    EXPECT_TRUE(WaitFor([&] { return !bold(m_day); }));
    ASSERT_EQ(days.count(), 2);
    EXPECT_EQ(days.last().at(0).toUInt(), 0u);
    // the channel of a device that went offline: none either
    WidgetClicks::ClickRow(tree, group->child(0)->index());
    ASSERT_TRUE(WaitFor([&] { return days.count() > 2 && bold(m_day); }));
    online = 0;
    WidgetClicks::ClickRow(tree, group->child(1)->index());
    EXPECT_TRUE(WaitFor([&] { return !bold(m_day); }));
    ASSERT_EQ(days.count(), 4);
    EXPECT_EQ(days.last().at(0).toUInt(), 0u);
}

TEST_F(PagePlaybackFrameTest, AnIotChannelIsSearchedOnTheStreamTicked)
{
    // the NVR taken for an IoT camera: its recordings are asked of its CGI
    m_device->SetIOTDev(true);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    QCheckBox* sub = Page()->Panel()->Form()->m_chkSubStream;
    for (const bool subStream : {true, false}) {
        if (sub->isChecked() != subStream)
            WidgetClicks::ClickBox(sub);
        ASSERT_EQ(sub->isChecked(), subStream);
        OpenByDoubleClick(0, 1);
        ASSERT_TRUE(WaitFor([this] {
            CJXFileDescList* files = Page()->Engine()->GetWindowFiles(0);
            return Plays(0) && files && !files->IsEmpty();
        })) << subStream;
        // the simulator names its files by stream: "_s2_" for the sub stream
        const QString stream = subStream ? QStringLiteral("_s2_") : QStringLiteral("_s1_");
        for (const CJXFileDesc* file : *Page()->Engine()->GetWindowFiles(0))
            EXPECT_TRUE(file->GetFileName().ToQString().contains(stream))
                << file->GetFileName().ToQString().toStdString() << " sub=" << subStream;
    }
}

TEST_F(PagePlaybackFrameTest, ADeviceGoingOfflineClosesEveryWindowOfIt)
{
    Bind(0, 1);
    Bind(2, 3);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(2); }));
    ASSERT_EQ(Page()->Engine()->GetWindowData(1), nullptr);
    // the status records reach the page as the application delivers them; an online record closes nothing
    RefPtr<IVMSDataEVT> online(IVMSDataEVT::CreateObject());
    online->SetDevice(m_device->GetID());
    online->SetType(VMS_EVT_ONLINE);
    VMSAppEvent onlineEvent(VMS_EVT_STATUS);
    onlineEvent.SetData(online.get(), nullptr, 0, 0);
    DispatchAppEvent(&onlineEvent);
    EXPECT_TRUE(Plays(0));
    EXPECT_TRUE(Plays(2));
    RefPtr<IVMSDataEVT> offline(IVMSDataEVT::CreateObject());
    offline->SetDevice(m_device->GetID());
    offline->SetType(VMS_EVT_OFFLINE);
    VMSAppEvent offlineEvent(VMS_EVT_STATUS);
    offlineEvent.SetData(offline.get(), nullptr, 0, 0);
    DispatchAppEvent(&offlineEvent);
    EXPECT_FALSE(Plays(0));
    EXPECT_FALSE(Plays(2));
}

TEST_F(PagePlaybackFrameTest, AChannelDroppedOnAWindowPlaysThere)
{
    // the drag's data as the group tree makes it for channel 3
    GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    ASSERT_GT(model->rowCount(), 0);
    QStandardItem* group = model->item(0);
    ASSERT_GE(group->rowCount(), 3);
    std::unique_ptr<QMimeData> mime(tree->CreateDragMimeData(group->child(2)->index()));
    ASSERT_TRUE(mime);
    VideoPanelPlayback* panel = Page()->Video();
    QWidget* cell = panel->GetIndexGrid(2);
    const QPoint at = cell->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &drop);
    EXPECT_EQ(Page()->CurrentWindow(), 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(2); }));
    EXPECT_EQ(Page()->Engine()->GetChanID(2), ItemOf(DefaultGroup().get(), 3)->GetID());
    // a drop outside every window binds nothing: window 2 keeps its channel, no other window gets one
    QDropEvent outside(QPoint(-5, -5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &outside);
    EXPECT_EQ(Page()->Engine()->GetChanID(2), ItemOf(DefaultGroup().get(), 3)->GetID());
    for (int wnd = 0; wnd < Page()->MaxWndNum(); ++wnd) {
        if (wnd != 2)
            EXPECT_EQ(Page()->Engine()->GetWindowData(wnd), nullptr) << wnd;
    }
}

TEST_F(PagePlaybackFrameTest, PlayControlsActOnTheCurrentWindowAndTooManyWindowsStayAsynchronous)
{
    Ui::PagePlayback* form = Page()->Form();
    CDisplayManager* engine = Page()->Engine();
    // nine windows from the layout picker, five of them playing
    QTest::mouseClick(form->m_btnSelectView, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible(); }));
    QToolButton* nine = Page()->LayoutPicker()->StandardButton(PreviewLayoutRules::ButtonIndex(9));
    ASSERT_TRUE(nine && nine->isVisible());
    QTest::mouseClick(nine, Qt::LeftButton);
    ASSERT_EQ(Page()->Layout().GetCellCount(), 9);
    const int windows = Page()->MaxSyncNum() + 1;
    for (int wnd = 0; wnd < windows; ++wnd)
        Bind(wnd, wnd + 1);
    ASSERT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < windows; ++wnd)
            if (!Plays(wnd))
                return false;
        return true;
    }));

    // one window more than synchronous play takes: told, and the page stays asynchronous
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    QTest::mouseClick(form->m_btnSync, Qt::LeftButton);
    QObject::disconnect(spy);
    EXPECT_EQ(notices,
              QStringList{
                  QCoreApplication::translate("QObject", "K8611_SyncSupportMax").arg(Page()->MaxSyncNum())});
    EXPECT_FALSE(engine->IsSyncPlay());
    EXPECT_TRUE(form->m_btnAsyn->isChecked());
    EXPECT_FALSE(form->m_btnSync->isChecked());

    // the bar acts on the window clicked last
    QTest::mouseClick(Page()->Video()->GetIndexGrid(1), Qt::LeftButton);
    ASSERT_EQ(engine->GetCurrentWindow(), 1);
    QTest::mouseClick(form->m_btnPause, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kPaused);
    EXPECT_TRUE(form->m_btnPlay->isVisible());
    EXPECT_FALSE(form->m_btnPause->isVisible());
    EXPECT_EQ(engine->GetPlayState(0), VMSDataPBGrid::kPlaying) << "the other windows play on";
    QTest::mouseClick(form->m_btnPlay, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kPlaying);
    EXPECT_TRUE(form->m_btnPause->isVisible());
    // thirty seconds on from the record bar's time, and back again
    const int64_t at = PagePlayMs(1);
    QTest::mouseClick(form->m_btnForward30, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PagePlayMs(1) >= at + kSkipMs; })) << at << " -> " << PagePlayMs(1);
    const int64_t ahead = PagePlayMs(1);
    QTest::mouseClick(form->m_btnBackward30, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PagePlayMs(1) >= 0 && PagePlayMs(1) <= ahead - kSkipMs; }))
        << ahead << " -> " << PagePlayMs(1);
    // recordings searched on the device play forward only: the backward button is not offered
    EXPECT_FALSE(form->m_btnBackPlay->isVisible() && form->m_btnBackPlay->isEnabled());
    // speeds: two steps faster, one slower
    const struct
    {
        QAbstractButton* button;
        int level;
        const char* label;
    } speeds[] = {{form->m_btnFast, 1, "x2"}, {form->m_btnFast, 2, "x4"}, {form->m_btnSlower, 1, "x2"}};
    for (const auto& speed : speeds) {
        QTest::mouseClick(speed.button, Qt::LeftButton);
        EXPECT_EQ(engine->GetSpeedLevel(1), speed.level) << speed.label;
        EXPECT_EQ(form->m_playSpeed->text(), QLatin1String(speed.label));
    }
    // a frame forward: the window steps and the play button offers to go on
    QTest::mouseClick(form->m_btnNext, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kStepping);
    EXPECT_TRUE(form->m_btnPlay->isVisible());
    // stop closes the current window only; close all the rest
    QTest::mouseClick(form->m_btnStop, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([this] { return !Plays(1); }));
    EXPECT_TRUE(Plays(0));
    // the bar of a playing window offers close all
    QTest::mouseClick(Page()->Video()->GetIndexGrid(0), Qt::LeftButton);
    ASSERT_TRUE(
        WaitFor([&] { return form->m_btnCloseAll->isEnabled() && form->m_btnCloseAll->isVisible(); }));
    QTest::mouseClick(form->m_btnCloseAll, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < windows; ++wnd)
            if (Plays(wnd))
                return false;
        return true;
    }));
}

TEST_F(PagePlaybackFrameTest, TheSearchPanelFollowsTheTabsAndDocksAndPopsOutEventResults)
{
    RecordSearch* panel = Page()->Panel();
    Ui::RecordSearch* criteria = panel->Form();
    Ui::RecordSearchResult* results = Page()->Results()->Form();
    GroupTreeView* tree = criteria->treeViewGroup;
    // nothing docked before the first change of mode; the pane's buttons wait from the panel's start
    EXPECT_EQ(panel->ResultHelper(), nullptr);
    ASSERT_NE(panel->PopButton(), nullptr);
    EXPECT_EQ(panel->PopButton()->objectName(), QStringLiteral("m_btnpop"));
    EXPECT_EQ(panel->HideButton()->objectName(), QStringLiteral("m_btnhide"));
    // what each tab makes of the panel: a tree of ticks and a search button for events, drags otherwise
    const struct
    {
        int tab;
        bool ticks;
    } tabs[] = {
        {PagePlaybackFrame::kEventTab, true},
        {PagePlaybackFrame::kSmartTab, false},
        {PagePlaybackFrame::kRecordTab, false},
        {PagePlaybackFrame::kEventTab, true},
    };
    for (const auto& c : tabs) {
        ClickTab(c.tab);
        ASSERT_EQ(panel->GetPlayMode(), c.tab);
        QStandardItem* first = tree->getModel()->item(0);
        ASSERT_TRUE(first && first->rowCount() > 0);
        EXPECT_EQ(first->child(0)->isCheckable(), c.ticks) << c.tab;
        EXPECT_EQ(criteria->devSearchButton->isVisibleTo(panel), c.ticks) << c.tab;
        EXPECT_EQ(results->m_listEventResult->isVisibleTo(Page()->Results()), c.ticks) << c.tab;
        EXPECT_EQ(results->m_listResult->isVisibleTo(Page()->Results()), !c.ticks) << c.tab;
        EXPECT_EQ(tree->dragEnabled(), !c.ticks) << c.tab;
        // a tab change puts the results away
        EXPECT_FALSE(panel->ResultHelper()->IsAnchored()) << c.tab;
    }

    // channel 1 ticked and searched: the events show docked at the page's edge, and the toggle says so
    QStandardItem* group = tree->getModel()->item(0);
    ASSERT_TRUE(group && group->rowCount() > 0);
    tree->expand(group->index());
    WidgetClicks::ClickCheck(tree, group->child(0)->index());
    ASSERT_EQ(group->child(0)->checkState(), Qt::Checked);
    QTest::mouseClick(criteria->devSearchButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return results->m_listEventResult->rowCount() > 0; }));
    ZODUD::HelperContainer* pane = panel->ResultHelper();
    EXPECT_TRUE(pane->IsAnchored());
    EXPECT_EQ(Page()->Results()->window(), Page()->window());
    EXPECT_EQ(ToggleIcon(),
              QIcon(QPixmap(QString::fromLatin1(ClassicPageText::kExpandIcon))).pixmap(16).toImage());

    // pop: the results in a dialog of their own, the pane gone
    QTest::mouseClick(panel->PopButton(), Qt::LeftButton);
    ZODUD::FrameLessDialog* popped = panel->ResultDialog();
    ASSERT_TRUE(popped && popped->isVisible());
    EXPECT_EQ(Page()->Results()->window(), popped);
    EXPECT_EQ(popped->size(), QSize(RecordSearch::kPoppedWidth, RecordSearch::kPoppedHeight));
    EXPECT_FALSE(pane->IsAnchored());
    // the page's toggle docks them again; the pane's hide button takes them away
    QTest::mouseClick(Page()->Form()->hidePanelButtonSR, Qt::LeftButton);
    EXPECT_FALSE(popped->isVisible());
    EXPECT_TRUE(pane->IsAnchored());
    EXPECT_EQ(Page()->Results()->window(), Page()->window());
    QTest::mouseClick(panel->HideButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->IsAnchored());
    EXPECT_EQ(ToggleIcon(),
              QIcon(QPixmap(QString::fromLatin1(ClassicPageText::kRetractIcon))).pixmap(16).toImage());
    // the event search worked in one window; the record tab comes back with its four
    EXPECT_EQ(Page()->Layout().GetCellCount(), 1);
    ClickTab(PagePlaybackFrame::kRecordTab);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 4);
}

// The NVR with an alarm input in the default group, numbered as a channel that has alarm events that day.
class PageAlarmInputTest : public PagePlaybackFrameTest
{
protected:
    void BeforeFrame() override
    {
        // the device's event bit of an alarm input
        constexpr uint32_t kAlarmInputEvent = 0x2;
        for (int channel = 1; channel <= kChannels && m_input == 0; ++channel) {
            const QString events = s_devsim->Recordings(
                QStringLiteral("idc=%1&events=%2").arg(channel).arg(m_day.toString(Qt::ISODate)));
            // "yyyy-MM-dd hh:mm:ss mask code"
            for (const QString& line : events.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (line.section(QLatin1Char(' '), 2, 2).toUInt() & kAlarmInputEvent)
                    m_input = channel;
        }
        ASSERT_GT(m_input, 0);
        RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
        port->SetDeviceId(m_device->GetID());
        port->SetPortIndex(m_input);
        port->SetPortName(QStringLiteral("Door"));
        port->SetStatus(VMS_CHN_ONLINE);
        RefPtr<IVMSList> added(IVMSList::CreateObject());
        added->Add(port.get());
        ASSERT_EQ(JXCBatchAddChn(m_server, added.get(), true), 0);
    }
    int m_input = 0;
};

TEST_F(PageAlarmInputTest, AlarmInputsAreOfferedForTheirEventsAndChannelsForTheOthers)
{
    Ui::RecordSearch* criteria = Page()->Panel()->Form();
    GroupTreeView* tree = criteria->treeViewGroup;
    const auto rowsOf = [tree](int kind) {
        QList<QStandardItem*> rows;
        QStandardItem* group = tree->getModel()->item(0);
        for (int c = 0; group && c < group->rowCount(); ++c)
            if (group->child(c)->data(GroupTreeView::kKindRole).toInt() == kind)
                rows << group->child(c);
        return rows;
    };
    const auto shown = [tree](QStandardItem* row) {
        return !tree->isRowHidden(row->row(), row->parent()->index());
    };
    // the tree holds the input, which the record tab does not show
    ASSERT_EQ(rowsOf(GroupTreeView::KindAlarmIn).size(), 1);
    EXPECT_FALSE(shown(rowsOf(GroupTreeView::KindAlarmIn).first()));

    ClickTab(PagePlaybackFrame::kEventTab);
    QStandardItem* door = rowsOf(GroupTreeView::KindAlarmIn).first();
    EXPECT_FALSE(shown(door));
    // the alarm-input events offer the inputs and no channel
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(criteria->m_ComboxPlayStyle,
                                              RecordSearch::EventStyleName(RecordSearchRules::kAlarmIn)));
    EXPECT_TRUE(shown(door));
    EXPECT_EQ(door->text(), QStringLiteral("Door"));
    for (QStandardItem* channel : rowsOf(GroupTreeView::KindVideo))
        EXPECT_FALSE(shown(channel)) << channel->text().toStdString();
    // the input ticked and searched: its alarm events are listed
    if (!tree->isExpanded(door->parent()->index()))
        WidgetClicks::ClickBranch(tree, door->parent()->index());
    WidgetClicks::ClickCheck(tree, door->index());
    ASSERT_EQ(door->checkState(), Qt::Checked);
    QTest::mouseClick(criteria->devSearchButton, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([this] { return Page()->Results()->Form()->m_listEventResult->rowCount() > 0; }));
    // another style offers the channels again
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(criteria->m_ComboxPlayStyle,
                                              RecordSearch::EventStyleName(RecordSearchRules::kMotion)));
    EXPECT_FALSE(shown(door));
    EXPECT_TRUE(shown(rowsOf(GroupTreeView::KindVideo).first()));
}

TEST_F(PagePlaybackFrameTest, FoldingTheSearchPanelGivesItsWidthToTheWindows)
{
    Ui::PagePlayback* form = Page()->Form();
    QWidget* area = form->videoWindowCtrl;
    const int panelWidth = Page()->Panel()->width();
    // the page's own layout requests of its showing handled first
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int unfolded = form->videoWindowCtrlParent->width();
    const auto laidOut = [&](int width) {
        return area->width() == width && form->videoWindowCtrlParent->width() == width &&
               Page()->Video()->size() == area->size();
    };
    QTest::mouseClick(form->hidePanelButton, Qt::LeftButton);
    ASSERT_TRUE(Page()->Panel()->isHidden());
    EXPECT_TRUE(WaitFor([&] { return area->width() >= unfolded + panelWidth; }, 3000))
        << area->width() << " after " << unfolded;
    const int folded = area->width();
    EXPECT_TRUE(laidOut(folded)) << form->videoWindowCtrlParent->width() << " " << folded;
    // unfolded again: the windows give the panel its place back
    QTest::mouseClick(form->hidePanelButton, Qt::LeftButton);
    ASSERT_TRUE(Page()->Panel()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return laidOut(unfolded); }, 3000)) << area->width();
}

TEST_F(PagePlaybackFrameTest, APausedWindowStaysWhereItWasPaused)
{
    Bind(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    CJXFileDescList* files = Page()->Engine()->GetWindowFiles(0);
    CJXFileDesc current;
    ASSERT_EQ(Page()->Engine()->GetCurrentFile(0, current), 0);
    int index = -1;
    for (int i = 0; files && i < files->GetCount(); ++i)
        if (files->GetAt(i)->GetUri() == current.GetUri())
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_LT(index + 1, files->GetCount()) << "the window plays its last file";
    const int64_t nextFileMs = CJXTime::GetTimeSpan(files->GetAt(index + 1)->GetTimeS(), At(0));
    ClickWindow(0);
    QTest::mouseClick(Page()->Form()->m_btnPause, Qt::LeftButton);
    ASSERT_EQ(Page()->Engine()->GetPlayState(0), VMSDataPBGrid::kPaused);
    const int64_t paused = PagePlayMs(0);
    ASSERT_LT(paused, nextFileMs);
    // the page's one-second tick made quicker (a seek still has a tick's time to land): more checks than a
    // window that stands still is given before it is sent on
    QList<QTimer*> ticks;
    for (QTimer* timer : Page()->findChildren<QTimer*>())
        if (timer->interval() == PagePlayback::kTimerMs)
            ticks << timer;
    ASSERT_FALSE(ticks.isEmpty());
    QSignalSpy ticked(ticks.first(), &QTimer::timeout);
    for (QTimer* timer : ticks)
        timer->setInterval(400);
    ASSERT_TRUE(WaitFor([&] { return ticked.count() >= 14; }));
    EXPECT_FALSE(WaitFor([&] { return PagePlayMs(0) >= nextFileMs; }, 3000)) << PagePlayMs(0);
    EXPECT_EQ(Page()->Engine()->GetPlayState(0), VMSDataPBGrid::kPaused);
    EXPECT_LT(std::llabs(PagePlayMs(0) - paused), 2000);
}

TEST_F(PagePlaybackFrameTest, ASeekDroppedByAStopLeavesTheOtherCursorsMoving)
{
    Bind(0, 1);
    Bind(1, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(1); }));
    ClickWindow(0);
    CJXFileDescList* files = Page()->Engine()->GetWindowFiles(0);
    ASSERT_TRUE(files && !files->IsEmpty());
    // a click on the middle of window 0's last recording, and the window stopped before the seek runs
    const CJXFileDesc* last = files->GetAt(files->GetCount() - 1);
    const QPair<int, int> segment =
        ClassicPageRules::RecordSegment(last->GetTimeS(), last->GetTimeE(), At(0));
    TimeControlBar* line = Page()->Bar()->Line();
    TimeCtrlInner* axis = line->Axis();
    const int target = (segment.first + segment.second) / 2;
    QTest::mouseClick(axis, Qt::LeftButton, Qt::NoModifier, axis->mapFrom(line, line->PointOf(target)));
    QTest::mouseClick(Page()->Form()->m_btnStop, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return !Plays(0); }));
    // window 1's cursor follows it again
    ClickWindow(1);
    TimeBar2* bar = Page()->Bar();
    const int selected = bar->GetCurTime();
    EXPECT_TRUE(WaitFor([&] { return bar->GetCurTime() >= selected + 2; }, 8000))
        << "cursor " << bar->GetCurTime() << " s, selected at " << selected << " s";
    EXPECT_LT(std::llabs(int64_t(bar->GetCurTime()) * 1000 - PagePlayMs(1)), 3000);
}

TEST_F(PagePlaybackFrameTest, AResizeRepaintsEveryPausedWindow)
{
    Bind(0, 1);
    Bind(1, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(1); }));
    for (int wnd : {0, 1}) {
        ClickWindow(wnd);
        QTest::mouseClick(Page()->Form()->m_btnPause, Qt::LeftButton);
        ASSERT_EQ(Page()->Engine()->GetPlayState(wnd), VMSDataPBGrid::kPaused);
    }
    // the one-second tick also repaints paused windows: held, so that only the resize can
    for (QTimer* timer : Page()->findChildren<QTimer*>())
        if (timer->interval() == PagePlayback::kTimerMs)
            timer->stop();
    ZODUD::RenderView* view = Page()->Video()->GetIndexGrid(1)->GetRenderView();
    ASSERT_TRUE(WaitFor([view] { return view->HasPicture(); }));
    const QSize played = view->PictureSize();
    // a stand-in picture that only a repaint of the player's own replaces
    view->OnVideoFrame(QImage(1, 1, QImage::Format_RGB32));
    ASSERT_EQ(view->PictureSize(), QSize(1, 1));
    m_frame->resize(m_frame->width() - 120, m_frame->height() - 80);
    EXPECT_TRUE(WaitFor([view] { return view->PictureSize() != QSize(1, 1); }, 5000));
    EXPECT_EQ(view->PictureSize(), played);
}

TEST_F(PagePlaybackFrameTest, DigitalZoomShowsTheDraggedPartOfTheWindow)
{
    Bind(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    ClickWindow(0);
    QToolButton* zoom = Page()->Form()->m_btnZoom;
    ASSERT_TRUE(zoom->isEnabled());
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_TRUE(zoom->isChecked());
    ZODUD::RenderView* view = Page()->Video()->GetIndexGrid(0)->GetRenderView();
    ASSERT_TRUE(WaitFor([view] { return view->HasPicture(); }));
    const QRect picture = ZODUD::RenderView::PictureRect(view->PictureSize(), view->rect());
    // a box over the picture's upper left quarter
    const QPoint from = picture.topLeft() + QPoint(2, 2);
    const QPoint to = picture.topLeft() + QPoint(picture.width() / 2, picture.height() / 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    const QRectF part = view->ZoomPart();
    EXPECT_NEAR(part.width(), 0.5, 0.05);
    EXPECT_NEAR(part.left(), 0.0, 0.05);
    EXPECT_NEAR(part.top(), 0.0, 0.05);
    // the right button shows the whole picture again; the zoom button ends the zoom
    QTest::mouseClick(view, Qt::RightButton);
    EXPECT_EQ(view->ZoomPart(), QRectF(0, 0, 1, 1));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_LT(view->ZoomPart().width(), 1.0);
    QTest::mouseClick(zoom, Qt::LeftButton);
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_FALSE(view->GetZoom());
    EXPECT_EQ(view->ZoomPart(), QRectF(0, 0, 1, 1));
}

TEST_F(PagePlaybackFrameTest, TheLockSlotLocksTheFilePlayingThoughItsButtonStaysHidden)
{
    Bind(0, 3);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Page()->Panel()->CurrentRow() >= 0; }));
    // the page keeps its lock button hidden (the lock column of the record table locks instead)
    EXPECT_FALSE(Page()->Form()->m_btnLock->isVisible());
    RecordSearch* panel = Page()->Panel();
    const int row = panel->CurrentRow();
    auto* file = dynamic_cast<IJXRFileInfoAV*>(panel->ResultModel()->GetRowData(row));
    ASSERT_TRUE(file);
    ASSERT_FALSE(PlaybackResultModel::GetFileLockStatus(file));
    QSignalSpy answered(panel, &RecordSearch::signalLockAnswered);
    // its slot, offered all the same, locks the file the window plays
    Page()->on_m_btnLock_clicked();
    ASSERT_TRUE(WaitFor([&answered] { return answered.count() > 0; }));
    EXPECT_EQ(answered.first().at(0).toInt(), 0);
    EXPECT_TRUE(PlaybackResultModel::GetFileLockStatus(file));
    // the simulator keeps it for the next tests: unlocked again
    ASSERT_EQ(panel->LockRecordFile(row, false), 0);
    ASSERT_TRUE(WaitFor([&answered] { return answered.count() > 1; }));
}

TEST_F(PagePlaybackFrameTest, AClipIsSearchedOffTheGuiThreadWhileTheVideoAreaIsCovered)
{
    Bind(0, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    QSignalSpy queued(Page(), &PagePlayback::signalDownLoadStar);
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    CutClip(0, [] { ASSERT_TRUE(s_devsim->SetOffline(true)); });
    // the device says nothing: the video area is covered and the GUI thread serves its timers meanwhile
    QWidget* area = Page()->Form()->videoWindowCtrl;
    const bool covered = ZODUD::BusyLoading::IsBusy(area);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    const bool served = WaitFor([&ticks] { return ticks >= 20; });
    // silent until the search has given up: a device back too soon would answer a search sent late
    const bool uncovered = WaitFor([area] { return !ZODUD::BusyLoading::IsBusy(area); }, 30000);
    ASSERT_TRUE(s_devsim->SetOffline(false));
    EXPECT_TRUE(covered);
    EXPECT_TRUE(served);
    EXPECT_TRUE(uncovered);
    // the search that got no answer is told as a failure, and nothing is queued
    QObject::disconnect(spy);
    EXPECT_EQ(queued.count(), 0);
    ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(notices.first().startsWith(ClassicPageText::Tr("K3568_FailedToSearch")))
        << notices.first().toStdString();
}

TEST_F(PagePlaybackFrameTest, AClipCutWhileAnotherClipIsSearchedIsSearchedAfterIt)
{
    OpenByDoubleClick(0, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    DownloadRecManager::GetInstance()->RemoveAllTasks();
    QSignalSpy queued(Page(), &PagePlayback::signalDownLoadStar);
    // the device takes its time over record searches while the window plays on: the first clip's search
    // still runs when the second clip is confirmed
    ASSERT_TRUE(s_devsim->SetSearchDelay(kSlowSearchMs));
    CutClip(0);
    QWidget* area = Page()->Form()->videoWindowCtrl;
    ASSERT_TRUE(ZODUD::BusyLoading::IsBusy(area));
    // the cut button is outside the covered video area: the next clip is marked on the same window
    CutClip(0, {}, false, 500);
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(area));
    EXPECT_EQ(queued.count(), 0);
    ASSERT_TRUE(s_devsim->SetSearchDelay(0));
    // both clips are searched, one after the other, and queued as tasks of their own
    EXPECT_TRUE(WaitFor([&] { return queued.count() == 2; }, 60000)) << queued.count();
    EXPECT_TRUE(WaitFor([area] { return !ZODUD::BusyLoading::IsBusy(area); }));
    DownloadRecManager::TaskList* tasks = DownloadRecManager::GetInstance()->GetTaskList();
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->size(), 2);
    for (const QList<QVariant>& signal : queued)
        EXPECT_EQ(signal.at(1).toUInt(), 2u) << "the window's channel";
    DownloadRecManager::GetInstance()->RemoveAllTasks();
}

TEST_F(PagePlaybackFrameTest, TheVolumeSlidersSetHowLoudAWindowPlays)
{
    // a local file with a tone, played through a speaker that keeps how loud it was
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.dav"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc=size=320x240:rate=25:duration=60"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=frequency=440:duration=60"),
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-preset"),
                                            QStringLiteral("ultrafast"),
                                            QStringLiteral("-g"),
                                            QStringLiteral("25"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("mp2"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("mpegts"),
                                            tone});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    JXAudioDevices devices = JXAudioNullDevices();
    devices.sink = [] { return std::unique_ptr<IJXAudioSink>(new PeakSpeaker); };
    JXAudioSetDevices(devices);
    Ui::PagePlayback* form = Page()->Form();
    QTest::mouseClick(form->m_btnLocalSource, Qt::LeftButton);
    ASSERT_TRUE(Page()->IsLocalSource());
    Page()->SetFileAsker([tone](QWidget*, const QString&) { return tone; });
    QTest::mouseClick(form->m_btnOpenFile, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    QTest::mouseClick(form->m_btnVoice1, Qt::LeftButton);
    ASSERT_TRUE(form->m_sliderVoice1->isEnabled());
    // the loudest sample of a second of sound after an action on the slider
    const auto heardAfter = [&](const std::function<void()>& act) {
        act();
        // what was on its way at the level before goes first
        const int64_t before = PeakSpeaker::Bytes();
        if (!WaitFor([before] { return PeakSpeaker::Bytes() > before + 32000; }))
            return -1;
        PeakSpeaker::Clear();
        return WaitFor([] { return PeakSpeaker::Bytes() > 32000; }) ? PeakSpeaker::Peak().load() : -1;
    };
    const auto clickAt = [&](int x) {
        return [&, x] {
            QTest::mouseClick(form->m_sliderVoice1, Qt::LeftButton, Qt::NoModifier,
                              QPoint(x, form->m_sliderVoice1->height() / 2));
        };
    };
    const int quiet = heardAfter(clickAt(1));
    EXPECT_EQ(form->m_sliderVoice1->value(), 1);
    EXPECT_EQ(form->m_sliderVoice->value(), 1);
    // a key moves the slider's value to 2: a changed value sets the level one above it, 3
    const int stepped = heardAfter([&] {
        form->m_sliderVoice1->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(form->m_sliderVoice1, Qt::Key_Right);
    });
    EXPECT_EQ(form->m_sliderVoice1->value(), 2);
    const int loud = heardAfter(clickAt(form->m_sliderVoice1->width() - 2));
    EXPECT_EQ(form->m_sliderVoice1->value(), 10);
    JXAudioSetDevices(JXAudioNullDevices());
    ASSERT_GT(loud, 1000);
    EXPECT_LT(quiet * 4, loud) << quiet << " " << loud;
    EXPECT_NEAR(double(stepped) / quiet, 3.0, 0.4) << quiet << " " << stepped;
}

TEST_F(PagePlaybackFrameTest, AWindowDraggedOntoAnotherChangesPlacesWithIt)
{
    Bind(0, 1);
    // the window waits for its search under the loading picture, which goes once it plays
    QLabel* mark = Page()->Video()->LoadingMark(0);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    Bind(1, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(1); }));
    EXPECT_TRUE(WaitFor([mark] { return !mark->isVisible(); }));
    VideoPanelPlayback* panel = Page()->Video();
    ZODUD::VideoGrid* first = panel->GetIndexGrid(0);
    ZODUD::VideoGrid* second = panel->GetIndexGrid(1);
    const QRect firstPlace = first->geometry();
    const QRect secondPlace = second->geometry();
    // window 0 dragged by the left button onto window 1
    ZODUD::RenderView* view = first->GetRenderView();
    const QPoint onto = view->mapFromGlobal(second->mapToGlobal(second->rect().center()));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
    QTest::mouseMove(view, onto);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, onto);
    // the two windows changed places with their pictures; their records and labels went along
    EXPECT_EQ(panel->GetIndexGrid(1), first);
    EXPECT_EQ(panel->GetIndexGrid(0), second);
    QApplication::processEvents();
    EXPECT_EQ(first->geometry(), secondPlace);
    EXPECT_EQ(second->geometry(), firstPlace);
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    EXPECT_EQ(Page()->Engine()->GetChanID(1), ItemOf(group.get(), 1)->GetID());
    EXPECT_EQ(Page()->Engine()->GetChanID(0), ItemOf(group.get(), 2)->GetID());
    EXPECT_EQ(panel->GetGridData(1)->GetChanID(), ItemOf(group.get(), 1)->GetID());
    EXPECT_EQ(Page()->CurrentWindow(), 1);
    QComboBox* windows = Page()->Results()->Form()->m_cmbChannel;
    EXPECT_EQ(windows->itemText(0), QStringLiteral("Grid1(Cam 2)"));
    EXPECT_EQ(windows->itemText(1), QStringLiteral("Grid2(Cam 1)"));
    EXPECT_TRUE(Plays(0));
    EXPECT_TRUE(Plays(1));
}

TEST_F(PagePlaybackFrameTest, AFisheyeWindowDewarpsByItsPickerAndFullScreenHasItsBar)
{
    Ui::PagePlayback* form = Page()->Form();
    Bind(0, kFisheyeChannel);
    Bind(1, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(1); }));
    // a recording of a plain channel: the fisheye button only says so
    ClickWindow(1);
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    QTest::mouseClick(form->m_btnFisheye, Qt::LeftButton);
    QObject::disconnect(spy);
    EXPECT_EQ(notices, QStringList{QCoreApplication::translate("QObject", "K9167_FisheyeNote")});
    // the fisheye channel's square picture: the picker opens above the button
    ClickWindow(0);
    ASSERT_TRUE(WaitFor([this] {
        int width = 0;
        int height = 0;
        return JXPlayerGetVideoSize(Page()->Engine()->GetWindowPlayer(0), &width, &height) == 0 &&
               width > 0 && width == height;
    }));
    QTest::mouseClick(form->m_btnFisheye, Qt::LeftButton);
    auto* picker = Page()->findChild<ZODUD::FisheyeWnd*>(QStringLiteral("classic_fisheye_picker"));
    ASSERT_TRUE(picker && picker->isVisible());
    const QPoint button = form->m_btnFisheye->mapTo(Page(), QPoint(0, 0));
    EXPECT_EQ(picker->geometry().left(), button.x() - 100);
    EXPECT_EQ(picker->geometry().bottom() + 1, button.y() - 3);
    // a ceiling mode with one dewarped view: the window shows it, without digital zoom
    constexpr uint kCeilingOneView = 18;
    QWidget* mode = picker->modeButton(kCeilingOneView);
    ASSERT_TRUE(mode);
    QTest::mouseClick(mode, Qt::LeftButton);
    VideoPanelPlayback* panel = Page()->Video();
    ASSERT_TRUE(panel->IsFisheyeDewarpOpen(0));
    EXPECT_EQ(panel->GetFisheyeDewarpMode(0), int(kCeilingOneView));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_FALSE(form->m_btnZoom->isEnabled());
    EXPECT_EQ(form->m_btnFisheye->icon().pixmap(16).toImage(),
              QIcon(QString::fromLatin1(ClassicPageText::kFisheyeOnIcon)).pixmap(16).toImage());
    auto dewarped = [panel] {
        for (auto* view : panel->GetIndexGrid(0)->findChildren<ZODUD::RenderView*>())
            if (view != panel->GetIndexGrid(0)->GetRenderView() && view->isVisible() && view->HasPicture())
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(dewarped));
    // closing the window takes its dewarped views away
    QTest::mouseClick(form->m_btnStop, Qt::LeftButton);
    EXPECT_FALSE(panel->IsFisheyeDewarpOpen(0));
    EXPECT_EQ(form->m_btnFisheye->icon().pixmap(16).toImage(),
              QIcon(QString::fromLatin1(ClassicPageText::kFisheyeOffIcon)).pixmap(16).toImage());

    // full screen: the video area on its own with its bar across the top, whose button leaves it
    QTest::mouseClick(form->m_btnFullScreen, Qt::LeftButton);
    QWidget* area = form->videoWindowCtrl;
    ASSERT_TRUE(Page()->IsFullScreen());
    EXPECT_TRUE(area->isWindow());
    FullScreenToolbar* bar = Page()->FullScreenBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), FullScreenToolbar::kHeight);
    EXPECT_EQ(bar->width(), area->width());
    QTest::mouseClick(bar->ExitButton(), Qt::LeftButton);
    EXPECT_FALSE(Page()->IsFullScreen());
    EXPECT_FALSE(area->isWindow());
    EXPECT_FALSE(bar->isVisible());
    // Escape in the full-screen video area leaves it too
    QTest::mouseClick(form->m_btnFullScreen, Qt::LeftButton);
    ASSERT_TRUE(Page()->IsFullScreen());
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(Page()->IsFullScreen());
}

TEST_F(PagePlaybackFrameTest, AWindowThatShowsAPlainPictureAgainPutsTheFisheyePickerAway)
{
    Ui::PagePlayback* form = Page()->Form();
    OpenByDoubleClick(0, kFisheyeChannel);
    ASSERT_TRUE(WaitFor([this] { return Page()->Video()->GetIndexGrid(0)->IsFisheye(); }));
    QTest::mouseClick(form->m_btnFisheye, Qt::LeftButton);
    auto* picker = Page()->findChild<ZODUD::FisheyeWnd*>(QStringLiteral("classic_fisheye_picker"));
    ASSERT_TRUE(picker && picker->isVisible());
    // a plain channel opened in the same window (still the current one): its first picture says it is no
    // fisheye camera's
    OpenByDoubleClick(0, 1, false);
    EXPECT_TRUE(picker->isVisible());
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    EXPECT_TRUE(WaitFor([picker] { return !picker->isVisible(); }));
    EXPECT_FALSE(Page()->Video()->GetIndexGrid(0)->IsFisheye());
    EXPECT_EQ(form->m_btnFisheye->icon().pixmap(16).toImage(),
              QIcon(QString::fromLatin1(ClassicPageText::kFisheyeOffIcon)).pixmap(16).toImage());
}

TEST_F(PagePlaybackFrameTest, ABindingThatCannotBeMadeSaysWhyAndLeavesTheWindow)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    const uint32_t item = ItemOf(group.get(), 1)->GetID();
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    const auto key = [](const char* text) { return QCoreApplication::translate("QObject", text); };
    // an operator without the playback right
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    Page()->addChannel(item, group->GetID(), 0);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    // a channel the group does not hold
    Page()->addChannel(item + 1000, group->GetID(), 0);
    // the NVR as a disabled device of a cloud account
    m_device->SetCloud(7);
    m_device->SetCloudLoginType(0);
    m_device->SetEnabled(false);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    Page()->addChannel(item, group->GetID(), 0);
    // the NVR disconnected by hand
    m_device->SetCloud(0);
    m_device->SetEnabled(true);
    m_device->SetManualDisc(true);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    Page()->addChannel(item, group->GetID(), 0);
    QObject::disconnect(spy);
    EXPECT_EQ(notices, (QStringList{key("K4755_ErrNoPri"), key("K0113_PbBadVideoParam"),
                                    key("K0112_CloudDeviceDisabled"), key("K9835_Disconnect")}));
    EXPECT_EQ(Page()->Engine()->GetWindowData(0), nullptr);
    EXPECT_EQ(Page()->Video()->GetGridData(0), nullptr);
    EXPECT_FALSE(Page()->Video()->IsLoading(0));
}

TEST_F(PagePlaybackFrameTest, ASnapshotOfTheCurrentWindowIsSavedAndShown)
{
    QTemporaryDir pictures;
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = pictures.path();
    QStringList shown;
    Page()->SetOpener([&shown](const QString& path) { shown << path; });
    Bind(0, 1);
    ASSERT_TRUE(WaitFor(
        [this] { return Plays(0) && Page()->Video()->GetIndexGrid(0)->GetRenderView()->HasPicture(); }));
    ClickWindow(0);
    QTest::mouseClick(Page()->Form()->m_btnCapture, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(pictures.path())) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral(".jpg"))) << shown.first().toStdString();
    EXPECT_FALSE(QImage(shown.first()).isNull());
}

TEST_F(PagePlaybackFrameTest, UnloadingTheFrameClosesEveryWindowAndLoadingKeepsTheLayout)
{
    Bind(0, 1);
    Bind(1, 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(1); }));
    m_frame->OnUnload();
    EXPECT_FALSE(Plays(0));
    EXPECT_FALSE(Plays(1));
    EXPECT_EQ(m_frame->OnLoad(), 0);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 4);
    EXPECT_EQ(Page()->CurrentTab(), PagePlayback::kRecordTab);
}

// The page on an ONVIF recorder beside the NVR: its windows play the recorder's recordings, and a clip of
// one is searched through ONVIF again.
class PageOnvifClipTest : public PagePlaybackFrameTest
{
protected:
    static void SetUpTestSuite()
    {
        PagePlaybackFrameTest::SetUpTestSuite();
        s_onvif = DevsimLauncher::Launch({QStringLiteral("--type"), QStringLiteral("NVR"),
                                          QStringLiteral("--channels"), QStringLiteral("2"),
                                          QStringLiteral("--onvif")});
    }
    static void TearDownTestSuite()
    {
        delete s_onvif;
        s_onvif = nullptr;
        PagePlaybackFrameTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        PagePlaybackFrameTest::SetUp();
        ASSERT_TRUE(s_onvif && s_onvif->IsRunning());
        m_onvif = RefPtr<IVMSDataDEV>(IVMSDataDEV::CreateObject());
        m_onvif->SetName(QStringLiteral("Onvif NVR"));
        m_onvif->SetType(VMS_DEV_NVR);
        m_onvif->SetProtocal(QStringLiteral("onvif"));
        m_onvif->SetAddress(QStringLiteral("127.0.0.1"));
        m_onvif->SetIPPort(static_cast<uint16_t>(s_onvif->httpPort()));
        m_onvif->SetUser(s_onvif->user());
        m_onvif->SetPwd(s_onvif->password());
        m_onvif->SetOnline(1);
        m_onvif->SetChanNumber(2);
        m_onvif->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, m_onvif.get()), 0);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(m_onvif->GetID());
        channel->SetChnIndex(1);
        channel->SetChnName(QStringLiteral("Onvif Cam 1"));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
        ASSERT_EQ(JXCBatchAddChn(m_server, list.get(), true), 0);
    }
    // The default group's item of the recorder's channel 1.
    IVMSDataGRPVideoItem* OnvifItem(IVMSDataGRP* group) const
    {
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (item->GetDevId() == m_onvif->GetID() && item->GetChnIndex() == 1)
                return item;
        }
        return nullptr;
    }

    static DevsimLauncher* s_onvif;
    RefPtr<IVMSDataDEV> m_onvif;
};

DevsimLauncher* PageOnvifClipTest::s_onvif = nullptr;

TEST_F(PageOnvifClipTest, AClipOfAnOnvifWindowIsSearchedOnTheRecorderAndQueued)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    IVMSDataGRPVideoItem* item = OnvifItem(group.get());
    ASSERT_TRUE(item);
    Page()->addChannel(item->GetID(), group->GetID(), 0);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    QSignalSpy queued(Page(), &PagePlayback::signalDownLoadStar);
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    CutClip(0);
    EXPECT_TRUE(WaitFor([&] { return queued.count() > 0 || !notices.isEmpty(); }, 30000));
    QObject::disconnect(spy);
    ASSERT_EQ(queued.count(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(queued.first().at(0).value<long>(), static_cast<long>(m_onvif->GetID()));
    // the task holds the recorder's recordings of the clip: addresses of its record path
    DownloadRecManager::TaskList* tasks = DownloadRecManager::GetInstance()->GetTaskList();
    ASSERT_TRUE(tasks && !tasks->isEmpty());
    const DownloadRecManager::TaskRecord* task = tasks->last();
    EXPECT_EQ(task->deviceId, static_cast<int32_t>(m_onvif->GetID()));
    ASSERT_TRUE(task->fileList && !task->fileList->IsEmpty());
    const QString recorder = QStringLiteral(":%1/").arg(s_onvif->httpPort());
    for (const CJXFileDesc* file : *task->fileList) {
        const QString uri = file->GetUri().ToQString();
        EXPECT_TRUE(uri.contains(recorder) && uri.contains(QStringLiteral("filename="))) << uri.toStdString();
    }
}

// The page searching record servers: a simulated record server records the NVR's channel 1, the window
// plays what the server kept, and a clip of it is searched on that server again.
class PageRecordServerClipTest : public PagePlaybackFrameTest
{
protected:
    static void SetUpTestSuite()
    {
        PagePlaybackFrameTest::SetUpTestSuite();
        s_recorder = DevsimLauncher::Launch({QStringLiteral("--type"), QStringLiteral("record-server"),
                                             QStringLiteral("--record-days"), QStringLiteral("2")});
    }
    static void TearDownTestSuite()
    {
        delete s_recorder;
        s_recorder = nullptr;
        PagePlaybackFrameTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        PagePlaybackFrameTest::SetUp();
        ASSERT_TRUE(s_recorder && s_recorder->IsRunning());
        RefPtr<IVMSDataDEV> recorder(IVMSDataDEV::CreateObject());
        recorder->SetName(QStringLiteral("Recorder"));
        recorder->SetType(VMS_DEV_RECORD_SERVER);
        recorder->SetProtocal(QStringLiteral("vmsr"));
        recorder->SetAddress(QStringLiteral("127.0.0.1"));
        recorder->SetIPPort(static_cast<uint16_t>(s_recorder->httpPort()));
        recorder->SetUser(s_recorder->user());
        recorder->SetPwd(s_recorder->password());
        recorder->SetMAC(s_recorder->mac());
        recorder->SetOnline(1);
        recorder->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, recorder.get()), 0);
        // the server records the NVR's channel 1 around the clock, known by its CUID (made of its MAC)
        m_device->SetMAC(s_devsim->mac());
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
        QString cuid;
        ASSERT_TRUE(m_device->GetCUID(cuid, 1) && !cuid.isEmpty());
        RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
        setting->SetRecID(recorder->GetID());
        setting->SetDevID(m_device->GetID());
        setting->SetCUID(cuid);
        setting->SetUsername(s_devsim->user());
        setting->SetPassword(s_devsim->password());
        setting->SetURL(
            0, QStringLiteral("tovi://127.0.0.1:%1/mode=real&idc=1&ids=1").arg(s_devsim->httpPort()));
        setting->SetName(QStringLiteral("Cam 1"));
        setting->SetRecSTM(IVMSDataCHNRec::REC_SCHEDULE, 0);
        for (int day = 0; day < 7; ++day)
            setting->GetSchedule(IVMSDataCHNRec::REC_EVENT)->Add(day, 0, 86400);
        ASSERT_EQ(JXCRECCreateChan(m_server, setting.get()), 0);
    }

    static DevsimLauncher* s_recorder;
};

DevsimLauncher* PageRecordServerClipTest::s_recorder = nullptr;

TEST_F(PageRecordServerClipTest, AClipOfARecordServerWindowIsSearchedOnThatServerAndQueued)
{
    // the operator picks the record servers as where to search
    QComboBox* location = Page()->Panel()->Form()->cbSearch;
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(location, location->itemText(0)));
    ASSERT_EQ(Page()->Panel()->GetSearchLocation(), RecordSearchManager::kRecordServers);
    Bind(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }, 30000));
    QSignalSpy queued(Page(), &PagePlayback::signalDownLoadStar);
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    CutClip(0);
    EXPECT_TRUE(WaitFor([&] { return queued.count() > 0 || !notices.isEmpty(); }, 30000));
    QObject::disconnect(spy);
    ASSERT_EQ(queued.count(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(queued.first().at(0).value<long>(), static_cast<long>(m_device->GetID()));
}
