// The test window by mouse: nine channels playing with seeks on the time axis, and the operator's search,
// play and lock of a found file.
#include "ClassicFixture.h"
#include "ClassicTestWindow.h"

#include "playback/classic/axis/TimeShaft.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/SearchManager.h"

#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "Plimsa/VideoGrid.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/GroupTreeView.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

class ClassicWindowTest : public ClassicFixture
{
protected:
    void SetUp() override
    {
        ClassicFixture::SetUp();
        m_window = std::make_unique<ClassicTestWindow>();
        m_window->Panel()->Form()->m_dateEdit->setDate(m_day);
        m_window->resize(1400, 860);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        ClassicFixture::TearDown();
    }
    int64_t WindowMs(int wnd) const
    {
        CJXTime time;
        if (m_window->Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, At(0));
    }
    // The tree row of channel n of the NVR in the default group.
    QModelIndex TreeIndexOf(int channel) const
    {
        GroupTreeView* tree = m_window->Panel()->Form()->treeViewGroup;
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
    std::unique_ptr<ClassicTestWindow> m_window;
};

TEST_F(ClassicWindowTest, NineChannelsPlayAndAClickOnTheAxisSeeksTheSelectedWindow)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    QSignalSpy played(m_window.get(), &ClassicTestWindow::sigWindowPlayed);
    for (int wnd = 0; wnd < 9; ++wnd)
        m_window->OpenChannel(ItemOf(group.get(), wnd + 1)->GetID(), group->GetID(), wnd);
    ASSERT_TRUE(WaitFor([&] { return played.count() == 9; }, 60000));
    for (const auto& args : played)
        EXPECT_EQ(args.at(1).toInt(), 0);
    ASSERT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < 9; ++wnd) {
            if (WindowMs(wnd) < 0)
                return false;
        }
        return true;
    }));
    // window 4 selected: the axis shows its recordings
    QTest::mouseClick(m_window->Video()->GetIndexGrid(4), Qt::LeftButton);
    m_window->SelectWindow(4);
    TimeShaft* axis = m_window->Axis();
    const QVector<AxisSegment> segments = axis->Segments(4);
    ASSERT_FALSE(segments.isEmpty());
    // the middle of the longest bar
    AxisSegment longest = segments.first();
    for (const AxisSegment& segment : segments) {
        if (segment.valid && segment.rect.width() > longest.rect.width())
            longest = segment;
    }
    ASSERT_GT(longest.rect.width(), 4);
    const QPoint click(longest.rect.center().x(), longest.rect.top() + 2);
    const int64_t before = WindowMs(4);
    QTest::mouseClick(axis, Qt::LeftButton, Qt::NoModifier, click);
    AxisTime picked;
    axis->GetCursorTime(4, picked);
    const int64_t target = int64_t(picked.SecondsOfDay()) * 1000;
    ASSERT_TRUE(WaitFor([&] { return std::llabs(WindowMs(4) - target) < 5000; }))
        << "plays at " << WindowMs(4) << " ms, picked " << target << " ms, before the click " << before
        << " ms, state " << m_window->Engine()->GetPlayState(4);
    // the other windows kept playing where they were
    EXPECT_GT(WindowMs(0), 0);
}

TEST_F(ClassicWindowTest, TheOperatorSearchesPlaysAndLocks)
{
    GroupTreeView* tree = m_window->Panel()->Form()->treeViewGroup;
    const QModelIndex index = TreeIndexOf(2);
    ASSERT_TRUE(index.isValid());
    tree->scrollTo(index);
    QSignalSpy played(m_window.get(), &ClassicTestWindow::sigWindowPlayed);
    const QPoint at = tree->visualRect(index).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(WaitFor([&] { return played.count() == 1; }, 30000));
    EXPECT_EQ(played.first().at(1).toInt(), 0);
    WidgetResult* result = m_window->Panel()->ResultWidget();
    QTableView* table = result->Form()->m_listResult;
    ASSERT_TRUE(WaitFor([&] { return table->model()->rowCount() > 2; }));

    // a double click on the third row plays its file
    const QModelIndex third = table->model()->index(2, PlaybackResultModel::kStartColumn);
    table->scrollTo(third);
    const int sourceRow = m_window->Panel()->FilterModel()->mapToSource(third).row();
    auto* file = dynamic_cast<IJXRFileInfoAV*>(m_window->Panel()->ResultModel()->GetRowData(sourceRow));
    ASSERT_TRUE(file);
    const int64_t begin = CJXTime::GetTimeSpan(CJXTime(file->GetInfo().begin), At(0));
    // a mouse's double click is a click and a second press: the view takes a lone second press for a click
    const QPoint row = table->visualRect(third).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    ASSERT_TRUE(WaitFor([&] { return WindowMs(0) >= begin && WindowMs(0) < begin + 10000; }));

    // a click in its lock column locks it on the device
    const QModelIndex lock = table->model()->index(2, PlaybackResultModel::kLockColumn);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(lock).center());
    EXPECT_TRUE(WaitFor([file] { return PlaybackResultModel::GetFileLockStatus(file); }));
}
