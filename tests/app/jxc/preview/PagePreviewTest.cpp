// The live-view page on the embedded server: openings fill windows in order and are kept in the page's
// preview data; the layout choice, screen pages and saved views go through the server too, and a page made
// again on the same screen finds its view.
#include "../group/GroupFixture.h"
#include "SaveViewNaming.h"

#include "support/DragMessages.h"
#include "support/WidgetClicks.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "PreviewPageOpen.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "preview/view/SaveViewDlg.h"
#include "ui_PagePreview.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSTreeModel.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Plimsa/CSystemNote.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {
constexpr int kChannels = 16;

QString Message(int source, uint32_t groupId, const QList<uint32_t>& ids)
{
    return DragMessages::Text(source, groupId, ids);
}
} // namespace

class PagePreviewTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Hall"), kChannels, 0);
        // online, so that the windows keep the channels they are given (nothing answers at its address)
        m_device->SetOnline(1);
        ASSERT_EQ(JXCUpdateDev(m_server, m_device.get()), 0);
        m_group = AddGroupOfChannels(QStringLiteral("Hall"), m_device->GetID());
        ASSERT_TRUE(m_group);
        RefPtr<IVMSDataPreviewScreen> screen;
        ASSERT_EQ(AddMainScreen(screen), 0);
        m_screen = static_cast<int>(screen->GetID());
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        m_page = Open(0);
        ASSERT_TRUE(m_page);
    }
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        m_page.reset();
        GroupFixture::TearDown();
    }

    // A page of the screen as the control panel makes one, opened.
    std::unique_ptr<PagePreview> Open(int meta)
    {
        std::unique_ptr<PagePreview> page;
        if (!OpenPreviewPage(page, m_server, m_screen + PagePreview::kPageIdBase, meta))
            return nullptr;
        return page;
    }

    RefPtr<IVMSDataPRE> Stored() const
    {
        RefPtr<IVMSDataPRE> meta(IVMSDataPRE::CreateObject());
        return JXCGetPreviewMeta(m_server, static_cast<uint32_t>(m_page->GetMeta()), meta.get()) == 0
                   ? meta
                   : RefPtr<IVMSDataPRE>();
    }
    // Window index -> group item id, as stored.
    std::map<int, uint32_t> StoredWindows() const
    {
        std::map<int, uint32_t> windows;
        if (const RefPtr<IVMSDataPRE> meta = Stored())
            for (const auto& grid : meta->Grids())
                windows[grid->GetIndex()] = grid->GetChanID();
        return windows;
    }
    uint32_t Item(int position) const { return m_group->GetVideoItemByIndex(position)->GetID(); }
    QString Group() const { return Message(PreviewDragDropMSg::Group, m_group->GetID(), {m_group->GetID()}); }
    uint32_t ShownChannel(PagePreview* page, int index) const
    {
        PreviewCell* cell = page->GetVideoPanel()->LiveCell(index);
        return cell ? cell->Channel().channelId : 0;
    }

    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    int m_screen = 0;
    std::unique_ptr<PagePreview> m_page;
};

TEST_F(PagePreviewTest, AGroupDropFillsWindowsInOrderAndAPageMadeAgainFindsTheView)
{
    // the first open made the page's preview data and named it in the screen record
    RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
    ASSERT_EQ(JXCGetPreviewScreen(m_server, static_cast<uint32_t>(m_screen), screen.get()), 0);
    EXPECT_EQ(static_cast<int>(screen->GetMeta()), m_page->GetMeta());
    EXPECT_EQ(m_page->GetPreviewData()->GetLayoutID(), 16u);

    ASSERT_EQ(m_page->OnAddChannelIndex(5, Group()), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == kChannels; }));
    const std::map<int, uint32_t> windows = StoredWindows();
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(windows.at(5 + i), Item(i)) << i;
    // the echo opened them: windows 5 ... 20 on two screen pages
    ASSERT_TRUE(WaitFor([this] { return ShownChannel(m_page.get(), 20) == Item(15); }));
    EXPECT_EQ(ShownChannel(m_page.get(), 5), Item(0));
    EXPECT_EQ(m_page->GetVideoPanel()->GetPageCount(), 2);
    EXPECT_EQ(m_page->GetForm()->labelPage->text(), QStringLiteral("1/2"));
    // the stored form keeps no device password
    EXPECT_FALSE(QString::fromUtf8(Stored()->ToJsonString()).contains(QStringLiteral("device-secret")));

    // the client started again: a new page of the screen reads the same view
    const int meta = m_page->GetMeta();
    m_page.reset();
    m_page = Open(meta);
    ASSERT_TRUE(m_page);
    ASSERT_TRUE(WaitFor([this] { return ShownChannel(m_page.get(), 20) == Item(15); }));
    EXPECT_EQ(ShownChannel(m_page.get(), 12), Item(7));
    EXPECT_EQ(ShownChannel(m_page.get(), 4), 0u);
}

TEST_F(PagePreviewTest, OpeningsRefuseBadMessagesAndDeniedChannelsAndSayWhenWindowsRunOut)
{
    TakeNotices();
    // unparsable, empty and unknown messages open nothing
    EXPECT_EQ(m_page->OnAddChannelIndex(0, QStringLiteral("{not json")), -1);
    EXPECT_EQ(m_page->OnAddChannelIndex(0, Message(PreviewDragDropMSg::Group, 0, {})), -1);
    EXPECT_EQ(m_page->OnAddChannelIndex(0, Message(PreviewDragDropMSg::Group, 0, {987654})), -1);
    EXPECT_EQ(m_page->OnAddChannelIndex(0, Message(PreviewDragDropMSg::MapBinder, 0, {1})), -1);

    // one of three listed channels refused: two windows, no gap
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(1)}});
    const QString three =
        Message(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(0), Item(1), Item(2)});
    ASSERT_EQ(m_page->OnAddChannelIndex(0, three), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == 2; }));
    EXPECT_EQ(StoredWindows(), (std::map<int, uint32_t>{{0, Item(0)}, {1, Item(2)}}));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no right on some of the channels.")));

    // every channel refused: nothing written
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(3)}});
    EXPECT_EQ(
        m_page->OnAddChannelIndex(4, Message(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(3)})),
        -1);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no permission for this operation.")));
    EXPECT_EQ(StoredWindows().size(), 2u);

    // a group dropped near the last window opens what fits, and nothing is said of the rest
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    TakeNotices();
    ASSERT_EQ(m_page->OnAddChannelIndex(120, Group()), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == 10; }));
    EXPECT_EQ(StoredWindows().rbegin()->first, 127);
    EXPECT_EQ(StoredWindows().at(127), Item(7));
    EXPECT_TRUE(TakeNotices().isEmpty());
    // listed channels have no window limit
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  127, Message(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(8), Item(9)})),
              0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == 11; }));
    EXPECT_EQ(StoredWindows().at(127), Item(8));
    EXPECT_EQ(StoredWindows().at(128), Item(9));
}

TEST_F(PagePreviewTest, TheLayoutPickerAppliesThroughTheServerAndRefusesWhatThePageCannotHold)
{
    ASSERT_EQ(m_page->OnAddChannelIndex(0, Group()), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == kChannels; }));

    WidgetClicks::ClickCenter(m_page->GetForm()->btnSelectView);
    ViewSelectWnd* picker = m_page->GetLayoutPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    // 16 marked; 256 is not offered under the default limit
    EXPECT_EQ(picker->MarkedButton(), picker->StandardButton(7));
    EXPECT_FALSE(picker->StandardButton(14)->isVisibleTo(picker));
    EXPECT_TRUE(picker->StandardButton(13)->isVisibleTo(picker));
    // four windows: the press hides the picker, the echo applies four windows a page
    WidgetClicks::ClickCenter(picker->StandardButton(1));
    EXPECT_FALSE(picker->isVisible());
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetSplitLayout().GetCellCount() == 4; }));
    EXPECT_EQ(Stored()->GetLayoutID(), 4u);
    EXPECT_EQ(m_page->GetVideoPanel()->GetPageCount(), 4);

    // screen pages turn through the server too
    WidgetClicks::ClickCenter(m_page->GetForm()->btnNextScreen);
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetCurrentPage() == 2; }));
    EXPECT_EQ(Stored()->GetCurPage(), 2);
    EXPECT_EQ(m_page->GetForm()->labelPage->text(), QStringLiteral("2/4"));
}

// A page allowed 256 windows offers that layout, which the panel cannot hold: chosen, it is refused as a
// whole with the reason, and the page keeps its layout.
TEST_F(PagePreviewTest, ALayoutOfMoreWindowsThanThePanelHoldsIsRefusedAsAWhole)
{
    const QString key = QStringLiteral("PagePreview/SupportWinNum");
    const QVariant limit = CSystemNote::instance()->GetValue(key);
    CSystemNote::instance()->SetValue(key, QStringLiteral("256"));
    m_page = Open(m_page->GetMeta());
    CSystemNote::instance()->SetValue(key, limit);
    ASSERT_TRUE(m_page);
    const unsigned layout = Stored()->GetLayoutID();
    WidgetClicks::ClickCenter(m_page->GetForm()->btnSelectView);
    ViewSelectWnd* picker = m_page->GetLayoutPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    ASSERT_TRUE(picker->StandardButton(14)->isVisibleTo(picker));
    TakeNotices();
    WidgetClicks::ClickCenter(picker->StandardButton(14));
    EXPECT_TRUE(
        TakeNotices().contains(QStringLiteral("Failed: The maximum number of channels has been reached.")));
    QTest::qWait(200);
    EXPECT_EQ(Stored()->GetLayoutID(), layout);
    EXPECT_EQ(m_page->GetVideoPanel()->GetSplitLayout().GetCellCount(), 16);
}

TEST_F(PagePreviewTest, SavingAViewTakesTheShownScreenPageAndAsksBeforeReplacingAName)
{
    m_page->OnSelectGridView(4);
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetSplitLayout().GetCellCount() == 4; }));
    ASSERT_EQ(m_page->OnAddChannelIndex(0, Message(PreviewDragDropMSg::VideoItems, m_group->GetID(),
                                                   {Item(0), Item(1), Item(2), Item(3), Item(4), Item(5)})),
              0);
    // stored first, shown once the echo arrives: six windows of four a page
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetPageCount() == 2; }));
    WidgetClicks::ClickCenter(m_page->GetForm()->btnNextScreen);
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetCurrentPage() == 2; }));

    const auto saveAs = [this](const QString& name) { ClickAndName(m_page->GetForm()->btnSaveView, name); };
    const auto views = [this] {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        JXCGetVMSObjectAll(m_server, VMS_OBJ_PANEL_VIEW, list.get());
        return list;
    };
    saveAs(QStringLiteral("Lobby"));
    RefPtr<IVMSList> saved = views();
    ASSERT_EQ(saved->GetCount(), 1);
    const auto* view = static_cast<IVMSDataPanelVIEW*>(saved->At(0));
    EXPECT_EQ(view->GetName(), QStringLiteral("Lobby"));
    EXPECT_EQ(view->GetLayoutID(), 4u);
    ASSERT_EQ(view->GetGridsCount(), 2);
    // windows 4 and 5 of the page are windows 0 and 1 of the view; the page keeps its own indexes
    EXPECT_EQ(view->GetGridByIndex(0)->GetChanID(), Item(4));
    EXPECT_EQ(view->GetGridByIndex(1)->GetChanID(), Item(5));
    EXPECT_EQ(StoredWindows().at(4), Item(4));
    const uint32_t id = view->GetID();

    // the same name again: No keeps the stored view, Yes replaces it under its id
    int asked = 0;
    ZODUD::MessageBox::SetAnswerer([&asked](QMessageBox::Icon, const QString&, const QString&, int) {
        ++asked;
        return int(QMessageBox::No);
    });
    WidgetClicks::ClickCenter(m_page->GetForm()->btnPreviousScreen);
    ASSERT_TRUE(WaitFor([this] { return m_page->GetVideoPanel()->GetCurrentPage() == 1; }));
    saveAs(QStringLiteral("Lobby"));
    EXPECT_EQ(asked, 1);
    saved = views();
    ASSERT_EQ(saved->GetCount(), 1);
    EXPECT_EQ(static_cast<IVMSDataPanelVIEW*>(saved->At(0))->GetGridsCount(), 2);

    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Yes); });
    saveAs(QStringLiteral("Lobby"));
    saved = views();
    ASSERT_EQ(saved->GetCount(), 1);
    EXPECT_EQ(saved->At(0)->GetID(), id);
    EXPECT_EQ(static_cast<IVMSDataPanelVIEW*>(saved->At(0))->GetGridsCount(), 4);
}

// The save-view dialog keeps a name as typed, at most 32 characters long (the length a rename in the views
// panel allows), and refuses a blank one at its field; what it refuses leaves it open and stores nothing.
TEST_F(PagePreviewTest, TheSaveViewDialogRefusesBlankAndLongNamesAtItsField)
{
    const auto views = [this] {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        JXCGetVMSObjectAll(m_server, VMS_OBJ_PANEL_VIEW, list.get());
        return list;
    };
    const auto tryName = [](SaveViewDlg* dialog, const QString& name) {
        dialog->NameEdit()->clear();
        QTest::keyClicks(dialog->NameEdit(), name);
        WidgetClicks::ClickCenter(dialog->OkButton());
    };
    QStringList field;
    bool stayed33 = false;
    bool stayedBlank = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = WidgetClicks::Visible<SaveViewDlg>();
        if (!dialog)
            return;
        tryName(dialog, QString(33, QLatin1Char('v')));
        stayed33 = dialog->isVisible();
        tryName(dialog, QStringLiteral("   "));
        stayedBlank = dialog->isVisible();
        field << dialog->NameEdit()->text();
        tryName(dialog, QStringLiteral(" ") + QString(30, QLatin1Char('v')) + QStringLiteral(" "));
    });
    WidgetClicks::ClickCenter(m_page->GetForm()->btnSaveView);
    EXPECT_TRUE(stayed33) << "33 characters are refused";
    EXPECT_TRUE(stayedBlank) << "a blank name is refused";
    EXPECT_EQ(field, QStringList{QString()}) << "the blank name's field is cleared";
    RefPtr<IVMSList> saved = views();
    ASSERT_EQ(saved->GetCount(), 1);
    EXPECT_EQ(static_cast<IVMSDataPanelVIEW*>(saved->At(0))->GetName(),
              QStringLiteral(" ") + QString(30, QLatin1Char('v')) + QStringLiteral(" "))
        << "kept as typed";
}

TEST_F(PagePreviewTest, DoubleClickedChannelsGoToTheSelectedWindowOneAfterAnother)
{
    JXCGroupTreeView* tree = m_page->GetGroupTree();
    const QModelIndex group = tree->IndexOfGroup(m_group->GetID());
    ASSERT_TRUE(group.isValid());
    ASSERT_EQ(tree->GetModel()->rowCount(group), kChannels);
    // a group row does not open by a double-click
    WidgetClicks::ClickRow(tree, group, true);
    QTest::qWait(200);
    EXPECT_TRUE(StoredWindows().empty());
    for (int row = 0; row < 3; ++row) {
        WidgetClicks::ClickRow(tree, tree->GetModel()->index(row, 0, group), true);
        ASSERT_TRUE(WaitFor([this, row] { return ShownChannel(m_page.get(), row) == Item(row); })) << row;
    }
    EXPECT_EQ(StoredWindows(), (std::map<int, uint32_t>{{0, Item(0)}, {1, Item(1)}, {2, Item(2)}}));
    EXPECT_EQ(m_page->GetVideoPanel()->GetSelectedIndex(), 3);
}

TEST_F(PagePreviewTest, ASavedViewPlaysFromItsTabOrAsADropWithoutTheChannelsTheOperatorMayNotWatch)
{
    // a view of four windows in a 4-window layout, saved earlier
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    view->SetName(QStringLiteral("Corner"));
    view->SetUsrID(JXCGetLoginUserID(m_server));
    view->SetLayoutID(4);
    for (int i = 0; i < 4; ++i) {
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetIndex(i);
        grid->SetGroupID(m_group->GetID());
        grid->SetChanID(Item(4 + i));
        view->AddGrid(grid.get());
    }
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, view.get()), 0);
    ASSERT_EQ(m_page->OnAddChannelIndex(0, Group()), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == kChannels; }));

    // a double-click in the views tab: its windows and layout replace the page's, and the channels play
    JXCViewTreeView* tree = m_page->GetViewPanel()->GetTree();
    ASSERT_TRUE(WaitFor([tree, &view] { return tree->IndexOfView(view->GetID()).isValid(); }));
    WidgetClicks::ClickRow(tree, tree->IndexOfView(view->GetID()), true);
    const std::map<int, uint32_t> expected{{0, Item(4)}, {1, Item(5)}, {2, Item(6)}, {3, Item(7)}};
    ASSERT_TRUE(WaitFor([&] { return StoredWindows() == expected; }));
    EXPECT_EQ(Stored()->GetLayoutID(), 4u);
    ASSERT_TRUE(WaitFor([this] { return ShownChannel(m_page.get(), 3) == Item(7); }));
    // the group tree marks the channels the windows play
    JXCGroupTreeView* groups = m_page->GetGroupTree();
    const auto playing = [groups, this](int position) {
        const QModelIndex row = groups->IndexOfItem(m_group->GetID(), VMS_OBJ_GRP_VIDEO_ITEM, Item(position));
        return groups->GetModel()->NodeByIndex(row)->GetPlayStatus();
    };
    ASSERT_TRUE(WaitFor([&] { return playing(4) == 1 && playing(0) == 0; }));

    // dropped, with one channel the operator may not watch: the other three play and the operator is told
    ASSERT_EQ(m_page->OnAddChannelIndex(0, Group()), 0);
    ASSERT_TRUE(WaitFor([this] { return StoredWindows().size() == kChannels; }));
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(5)}});
    TakeNotices();
    // a dropped view plays the views panel's selected view, whatever the message names
    ASSERT_EQ(m_page->OnAddChannelIndex(9, Message(PreviewDragDropMSg::SavedView, 0, {987654})), 0);
    ASSERT_TRUE(WaitFor([&] {
        return StoredWindows() == std::map<int, uint32_t>{{0, Item(4)}, {2, Item(6)}, {3, Item(7)}};
    }));
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("no right on some")));
    // none of them: nothing changes
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(4)},
                 {VMS_OBJ_GRP_VIDEO_ITEM, Item(5)},
                 {VMS_OBJ_GRP_VIDEO_ITEM, Item(6)},
                 {VMS_OBJ_GRP_VIDEO_ITEM, Item(7)}});
    m_page->OnPlayView(view.get());
    QTest::qWait(200);
    EXPECT_EQ(StoredWindows().size(), 3u);
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("no permission")));
}

TEST_F(PagePreviewTest, TheOperationBarsButtonsTellWhatTheyDo)
{
    Ui::PagePreview* form = m_page->GetForm();
    const std::pair<QAbstractButton*, const char*> tips[] = {
        {form->closeAllChannels, "K0842_CloseAllWindow"},
        {form->btnFullScreen, "K3543_FullScreen"},
        {form->btnSelectView, "K0869_SelectViews"},
        {form->btnSet, "K4760_Set"},
        {form->btnMonitoringPlan, "K0029_MonitorProject"},
        {form->btnMonitorPlay, "K10466_StartTour"},
        {form->btnNext, "K4101_PgNext"},
        {form->btnPre, "K4107_PgPrevious"},
        {form->btnResume, "K3533_Play"},
        {form->btnSaveView, "K0855_SaveView"},
        {form->btnStop, "K3534_Stop"},
        {form->btnNextScreen, "K4101_PgNext"},
        {form->btnPreviousScreen, "K4107_PgPrevious"},
    };
    for (const auto& [button, key] : tips) {
        EXPECT_EQ(button->toolTip(), QCoreApplication::translate("QObject", key)) << key;
        EXPECT_EQ(button->toolTipDuration(), 10000) << key;
    }
}
