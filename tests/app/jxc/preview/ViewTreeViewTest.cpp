// The item tree of saved views on the embedded server: its rows follow the view's window list (windows at
// any index), skip windows whose channel is gone, repeat a channel shown twice, and drag as the live page
// reads them.
#include "../group/GroupFixture.h"

#include "support/DragMessages.h"
#include "support/WidgetClicks.h"

#include "preview/view/ViewTreeView.h"

#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QMimeData>
#include <QStandardItemModel>

#include <memory>

using DragMessages::Parsed;

class ViewTreeViewTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        RefPtr<IVMSDataDEV> hall = AddDevice(QStringLiteral("Hall"), 3, 0);
        RefPtr<IVMSList> inputs = Inputs(hall->GetID(), VMS_OBJ_CHN);
        m_group = AddGroup(QStringLiteral("Hall"), {inputs->At(0), inputs->At(1), inputs->At(2)});
        ASSERT_TRUE(m_group);
        m_tree = std::make_unique<ViewTreeView>();
        m_tree->SetServer(m_server);
        m_tree->resize(270, 400);
    }
    void TearDown() override
    {
        m_tree.reset();
        GroupFixture::TearDown();
    }
    uint32_t Item(int position) const { return m_group->GetVideoItemByIndex(position)->GetID(); }
    // A view with one window per (window index, item id; 0 a channel the group does not hold).
    RefPtr<IVMSDataPanelVIEW> View(const QString& name, const std::vector<std::pair<int, uint32_t>>& windows)
    {
        RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
        view->SetName(name);
        view->SetUsrID(JXCGetLoginUserID(m_server));
        view->SetLayoutID(16);
        for (const auto& window : windows) {
            RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
            grid->SetIndex(window.first);
            grid->SetGroupID(m_group->GetID());
            grid->SetChanID(window.second ? window.second : 999999);
            view->AddGrid(grid.get());
        }
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, view.get()), 0);
        return view;
    }
    QStringList Rows() const
    {
        QStringList rows;
        QStandardItemModel* model = m_tree->getModel();
        for (int v = 0; v < model->rowCount(); ++v) {
            QStandardItem* view = model->item(v);
            QStringList windows;
            for (int c = 0; c < view->rowCount(); ++c)
                windows << view->child(c)->text();
            rows << QStringLiteral("%1[%2]").arg(view->text(), windows.join(QLatin1Char(',')));
        }
        return rows;
    }

    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<ViewTreeView> m_tree;
};

TEST_F(ViewTreeViewTest, RowsFollowTheWindowListWhereverItsWindowsSit)
{
    // windows at 3, 9 and 14 only: none of them is among the indexes 0 ... count - 1
    const RefPtr<IVMSDataPanelVIEW> scattered =
        View(QStringLiteral("Scattered"), {{9, Item(1)}, {3, Item(0)}, {14, Item(2)}});
    // a deleted channel has no row; one channel in two windows has two
    const RefPtr<IVMSDataPanelVIEW> twice =
        View(QStringLiteral("Twice"), {{0, Item(0)}, {1, 0}, {2, Item(0)}});
    const RefPtr<IVMSDataPanelVIEW> gone = View(QStringLiteral("Gone"), {{0, 0}});
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    views->Add(scattered.get());
    views->Add(twice.get());
    views->Add(gone.get());
    views->Add(m_group.get());

    ASSERT_EQ(m_tree->createModel(views.get()), m_tree->getModel());
    EXPECT_EQ(Rows(), (QStringList{"Scattered[Hall cam 2,Hall cam 1,Hall cam 3]",
                                   "Twice[Hall cam 1,Hall cam 1]", "Gone[]"}));
    EXPECT_EQ(m_tree->getModel()->item(0)->toolTip(), QStringLiteral("Scattered"));
    EXPECT_EQ(m_tree->createVideoItem(nullptr, scattered.get()), -4);
    EXPECT_EQ(m_tree->createVideoItem(m_tree->getModel()->item(2), nullptr), -4);

    // another record of the view: the row shows its name and rebuilds its window rows
    RefPtr<IVMSDataPanelVIEW> renamed(IVMSDataPanelVIEW::CreateObject());
    renamed->Copy(twice.get(), 1);
    renamed->SetName(QStringLiteral("Once"));
    renamed->RemoveGridByIndex(2);
    EXPECT_FALSE(m_tree->setItemData(nullptr, renamed.get()));
    EXPECT_FALSE(m_tree->setItemData(m_tree->getModel()->item(1), nullptr));
    EXPECT_TRUE(m_tree->setItemData(m_tree->getModel()->item(1), renamed.get()));
    EXPECT_EQ(Rows().at(1), QStringLiteral("Once[Hall cam 1]"));

    // adding the same view again gives a second row
    ASSERT_TRUE(m_tree->addItem(gone.get()));
    EXPECT_EQ(m_tree->addItem(m_group.get()), nullptr);
    EXPECT_EQ(Rows().size(), 4);
}

TEST_F(ViewTreeViewTest, DraggedRowsCarryTheViewOrTheChannelOfItsGroup)
{
    const RefPtr<IVMSDataPanelVIEW> view = View(QStringLiteral("Lobby"), {{5, Item(2)}});
    const RefPtr<IVMSDataPanelVIEW> empty = View(QStringLiteral("Empty"), {{0, 0}});
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    views->Add(view.get());
    views->Add(empty.get());
    m_tree->createModel(views.get());
    m_tree->expandAll();
    m_tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tree.get()));

    // the row pressed where it is painted becomes the drag's row
    const QModelIndex channelRow = m_tree->getModel()->item(0)->child(0)->index();
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_tree->visualRect(channelRow).center());
    ASSERT_EQ(m_tree->currentIndex(), channelRow);
    std::unique_ptr<QMimeData> mime(m_tree->CreateDragMimeData(m_tree->currentIndex()));
    ASSERT_TRUE(mime);
    RefPtr<PreviewDragDropMSg> channel(new PreviewDragDropMSg());
    ASSERT_EQ(channel->LoadJsonString(mime->text().toUtf8()), 0);
    EXPECT_EQ(channel->GetSoruceType(), PreviewDragDropMSg::VideoItems);
    EXPECT_EQ(channel->GetGroupId(), m_group->GetID());
    EXPECT_EQ(channel->GetIDs(), QList<uint32_t>{Item(2)});

    // a view without a channel row still drags as itself
    for (int row = 0; row < 2; ++row) {
        const uint32_t id = row == 0 ? view->GetID() : empty->GetID();
        RefPtr<PreviewDragDropMSg> saved =
            Parsed(m_tree->GenerateDragMessage(m_tree->getModel()->index(row, 0)));
        ASSERT_TRUE(saved) << row;
        EXPECT_EQ(saved->GetSoruceType(), PreviewDragDropMSg::SavedView) << row;
        EXPECT_EQ(saved->GetIDs(), QList<uint32_t>{id}) << row;
    }
    EXPECT_FALSE(m_tree->GenerateDragMessage(QModelIndex()));
    // a double-click opens nothing here: rows keep their expansion
    WidgetClicks::ClickRow(m_tree.get(), m_tree->getModel()->index(0, 0), true);
    EXPECT_TRUE(m_tree->isExpanded(m_tree->getModel()->index(0, 0)));
}
