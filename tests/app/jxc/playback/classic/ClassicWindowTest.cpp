// The classic playback frame's windows by mouse: nine channels double-clicked from the group tree into
// nine windows, a click on the record bar seeking the window clicked before it, and the operator's search
// shown beside the page, a found file played and locked.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlInner.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"

#include "ui_PagePlayback.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoGrid.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/UserRights.h"
#include "Plimsa/NotifierManager.h"

#include <QDateEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

class ClassicWindowTest : public ClassicFixture
{
protected:
    void SetUp() override
    {
        ClassicFixture::SetUp();
        m_frame = std::make_unique<PagePlaybackFrame>(121);
        m_frame->resize(1400, 860);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        Page()->Panel()->Form()->m_dateEdit->setDate(m_day);
    }
    void TearDown() override
    {
        m_frame.reset();
        ClassicFixture::TearDown();
    }
    PagePlayback* Page() const { return m_frame->PlaybackPage(); }
    int64_t WindowMs(int wnd) const
    {
        CJXTime time;
        if (Page()->Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, At(0));
    }
    // The tree row of channel n of the NVR in the default group.
    QModelIndex TreeIndexOf(int channel) const
    {
        GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
        auto* model = qobject_cast<QStandardItemModel*>(tree->model());
        for (int r = 0; model && r < model->rowCount(); ++r) {
            QStandardItem* group = model->item(r);
            for (int c = 0; c < group->rowCount(); ++c) {
                auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(tree->getItemData(group->child(c)));
                if (item && item->GetDevId() == m_device->GetID() && item->GetChnIndex() == channel) {
                    tree->expand(group->index());
                    return group->child(c)->index();
                }
            }
        }
        return QModelIndex();
    }
    // Window wnd clicked, then channel n double-clicked in the tree: the window searches and plays it.
    void OpenByDoubleClick(int wnd, int channel)
    {
        WidgetClicks::ClickCenter(Page()->Video()->GetIndexGrid(wnd));
        ASSERT_EQ(Page()->CurrentWindow(), wnd);
        GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
        const QModelIndex index = TreeIndexOf(channel);
        ASSERT_TRUE(index.isValid());
        tree->scrollTo(index);
        WidgetClicks::ClickRow(tree, index, true);
    }
    std::unique_ptr<PagePlaybackFrame> m_frame;
};

TEST_F(ClassicWindowTest, NineChannelsPlayAndAClickOnTheRecordBarSeeksTheSelectedWindow)
{
    Ui::PagePlayback* form = Page()->Form();
    QTest::mouseClick(form->m_btnSelectView, Qt::LeftButton);
    ASSERT_TRUE(Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible());
    QTest::mouseClick(Page()->LayoutPicker()->StandardButton(PreviewLayoutRules::ButtonIndex(9)),
                      Qt::LeftButton);
    ASSERT_EQ(Page()->Layout().GetCellCount(), 9);
    for (int wnd = 0; wnd < 9; ++wnd)
        OpenByDoubleClick(wnd, wnd + 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int wnd = 0; wnd < 9; ++wnd) {
                if (WindowMs(wnd) < 0)
                    return false;
            }
            return true;
        },
        60000));
    // window 4 selected: the record bar shows its recordings; a click on one of them seeks it there
    WidgetClicks::ClickCenter(Page()->Video()->GetIndexGrid(4));
    ASSERT_EQ(Page()->CurrentWindow(), 4);
    CJXFileDescList* files = Page()->Engine()->GetWindowFiles(4);
    ASSERT_TRUE(files && !files->IsEmpty());
    // the middle of the longest recording, as the bar maps it to a pixel and back
    TimeCtrlInner* axis = Page()->Bar()->Line()->Axis();
    QPair<int, int> longest{0, -1};
    for (const CJXFileDesc* file : *files) {
        const QPair<int, int> segment =
            ClassicPageRules::RecordSegment(file->GetTimeS(), file->GetTimeE(), At(0));
        if (segment.second - segment.first > longest.second - longest.first)
            longest = segment;
    }
    const int x = axis->SecondsToX((longest.first + longest.second) / 2);
    const int target = axis->XToSeconds(x);
    ASSERT_GE(target, longest.first);
    ASSERT_LE(target, longest.second);
    const int64_t before = WindowMs(4);
    TimeControlBar* line = Page()->Bar()->Line();
    QTest::mouseClick(axis, Qt::LeftButton, Qt::NoModifier, axis->mapFrom(line, line->PointOf(target)));
    // within two of the bar's pixels of the click
    const int64_t slackMs = int64_t(axis->XToSeconds(x + 2) - axis->XToSeconds(x)) * 1000 + 5000;
    ASSERT_TRUE(WaitFor([&] { return std::llabs(WindowMs(4) - int64_t(target) * 1000) < slackMs; }))
        << "plays at " << WindowMs(4) << " ms, clicked " << target << " s, before the click " << before
        << " ms";
    // the other windows kept playing where they were
    EXPECT_GT(WindowMs(0), 0);
    EXPECT_LT(WindowMs(0), int64_t(target) * 1000 - 60000);
}

TEST_F(ClassicWindowTest, TheOperatorSearchesPlaysAndLocks)
{
    OpenByDoubleClick(0, 2);
    ASSERT_TRUE(WaitFor([&] { return WindowMs(0) >= 0; }, 30000));
    // the search told the page which day it plays
    EXPECT_EQ(Page()->PlayDay(), At(0));
    // the page's side button shows what the search found beside it
    QTest::mouseClick(Page()->Form()->hidePanelButtonSR, Qt::LeftButton);
    QTableView* table = Page()->Results()->Form()->m_listResult;
    ASSERT_TRUE(WaitFor([&] { return table->isVisible() && table->model()->rowCount() > 2; }));

    // a double click on the third row plays its file
    const QModelIndex third = table->model()->index(2, PlaybackResultModel::kStartColumn);
    table->scrollTo(third);
    const int sourceRow = Page()->Panel()->FilterModel()->mapToSource(third).row();
    auto* file = dynamic_cast<IJXRFileInfoAV*>(Page()->Panel()->ResultModel()->GetRowData(sourceRow));
    ASSERT_TRUE(file);
    const int64_t begin = CJXTime::GetTimeSpan(CJXTime(file->GetInfo().begin), At(0));
    WidgetClicks::ClickRow(table, third, true);
    ASSERT_TRUE(WaitFor([&] { return WindowMs(0) >= begin && WindowMs(0) < begin + 10000; }));

    // a click in its lock column locks it on the device, a second one unlocks it
    const QModelIndex lock = table->model()->index(2, PlaybackResultModel::kLockColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(lock).center());
    EXPECT_TRUE(WaitFor([file] { return PlaybackResultModel::GetFileLockStatus(file); }));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(lock).center());
    EXPECT_TRUE(WaitFor([file] { return !PlaybackResultModel::GetFileLockStatus(file); }));
}

// The layout button pressed twice shows the picker and then hides it. The presses reach the page's window
// as the window system hands them on, so the second one meets the picker's pop-up first.
TEST_F(ClassicWindowTest, TheLayoutButtonPressedTwiceShowsThenHidesThePicker)
{
    QToolButton* button = Page()->Form()->m_btnSelectView;
    const auto press = [button] {
        QWindow* window = button->window()->windowHandle();
        const QPoint at = window->mapFromGlobal(button->mapToGlobal(button->rect().center()));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    };
    const auto shown = [this] { return Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible(); };
    press();
    ASSERT_TRUE(WaitFor(shown));
    press();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown()) << "the second press showed the picker again";
    press();
    EXPECT_TRUE(WaitFor(shown));
}

// A group double-clicked in the tree fills the windows from the selected one: the layout grows to the page's
// window limit, the channels the operator may not play back are left out with one notice, and the others
// are searched and played in the windows that follow.
TEST_F(ClassicWindowTest, AGroupDoubleClickedFillsTheWindowsWithTheChannelsItMayPlay)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    ASSERT_GT(group->GetVideoItemCount(), Page()->MaxWndNum());
    // the operator may play back channels 1 to 4 of the NVR
    QList<__AolAct> acts;
    for (int channel = 1; channel <= 4; ++channel)
        acts << __AolAct{true, int(ItemOf(group.get(), channel)->GetID()), int(group->GetID()), 0};
    ZODUD::VMSPermWidget::ApplyUserAOL({{PagePlayback::kPlaybackRight, acts}}, USER_TYPE_OPERATOR);
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    WidgetClicks::ClickCenter(Page()->Video()->GetIndexGrid(0));
    GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
    const QModelIndex row = TreeIndexOf(1).parent();
    ASSERT_TRUE(row.isValid());
    WidgetClicks::ClickRow(tree, row, true);
    QObject::disconnect(spy);
    EXPECT_EQ(Page()->Layout().GetCellCount(), Page()->MaxWndNum());
    EXPECT_EQ(notices, QStringList{QCoreApplication::translate("QObject", "K0215_TheresChannelNoAuth")});
    ASSERT_TRUE(WaitFor([this] {
        for (int wnd = 0; wnd < 4; ++wnd) {
            if (WindowMs(wnd) < 0)
                return false;
        }
        return true;
    })) << "the four channels did not all play";
    for (int wnd = 0; wnd < 4; ++wnd) {
        ASSERT_TRUE(Page()->Engine()->GetWindowData(wnd)) << wnd;
        EXPECT_EQ(Page()->Engine()->GetWindowData(wnd)->GetChanID(), ItemOf(group.get(), wnd + 1)->GetID())
            << wnd;
    }
    for (int wnd = 4; wnd < Page()->MaxWndNum(); ++wnd)
        EXPECT_EQ(Page()->Engine()->GetWindowPlayer(wnd), nullptr) << wnd;
}
