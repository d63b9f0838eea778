// The e-map page on the embedded server: a new map links its group, drops place items that the save keeps,
// preview mode brings stored items back, maps are deleted with their pictures, hot zones are offered
// without cycles, alarms blink items and preview windows are kept to four.
#include "GroupFixture.h"

#include "device/tools/PreviewForm.h"
#include "emap/AddHotzone.h"
#include "emap/EMapDataModel.h"
#include "emap/EMapAdjustTool.h"
#include "emap/EMapControl.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EmGalleryView.h"
#include "emap/MapPictureStore.h"
#include "emap/PageEMapCtrlView.h"
#include "emap/PicEditDlg.h"
#include "base/PictureLoader.h"
#include "emap/SelectPreviewDlg.h"
#include "group/JXCGroupTreeViewEmap.h"
#include "ui_PageEMapCtrlView.h"
#include "ui_PicEditDlg.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Customization.h"
#include "Plimsa/autoFitLabel.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include "support/DragMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {
// Answers every confirmation with answer.
struct Answers
{
    explicit Answers(int answer)
    {
        ZODUD::MessageBox::SetAnswerer(
            [answer](QMessageBox::Icon, const QString&, const QString&, int) { return answer; });
    }
    ~Answers() { ZODUD::MessageBox::SetAnswerer(nullptr); }
};

QString DragText(int source, uint32_t group, uint32_t id)
{
    return DragMessages::Text(source, group, {id});
}
} // namespace

class PageEMapTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Hall"), 5, 1);
        RefPtr<IVMSList> channels = Inputs(m_device->GetID(), VMS_OBJ_CHN);
        RefPtr<IVMSList> inputs = Inputs(m_device->GetID(), VMS_OBJ_ALARMIN);
        std::vector<IVMSData*> members;
        for (int i = 0; i < channels->GetCount(); ++i)
            members.push_back(channels->At(i));
        members.push_back(inputs->At(0));
        m_group = AddGroup(QStringLiteral("Hall"), members);
        m_other = AddGroup(QStringLiteral("Yard"), {channels->At(0)});
        m_page = std::make_unique<PageEMapCtrlView>();
        m_page->SetServer(m_server);
        m_page->resize(1300, 800);
        m_page->show();
        Sync();
        ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    }
    void TearDown() override
    {
        m_page.reset();
        GroupFixture::TearDown();
    }

    // A stored map of a group, as the add-map action stores it; answers its binder once the page linked it.
    uint32_t AddMap(uint32_t groupId, const QString& name, const QSize& size = QSize(1200, 800))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::lightGray);
        const QString source = m_dir.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(source));
        const MapPictureStore::Imported picture =
            MapPictureStore(MapPictureStore::DefaultFolder()).Import(source);
        EXPECT_EQ(picture.result, MapPictureStore::Ok);
        RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
        map->SetName(name);
        map->InsertGrpids(groupId);
        map->SetWidth(size.width());
        map->SetHeight(size.height());
        map->SetPicture(picture.name);
        EXPECT_EQ(JXCCreateEMap(m_server, map.get()), 0);
        EXPECT_TRUE(WaitFor([&] { return StoredGroup(groupId)->GetEMapBinderID() > 0; }));
        Settle();
        return StoredGroup(groupId)->GetEMapBinderID();
    }
    // Notices come in the order of the writes: once a group added now shows, every earlier one was handled.
    void Settle()
    {
        const RefPtr<IVMSDataGRP> probe = AddGroup(QStringLiteral("Probe %1").arg(++m_probes));
        ASSERT_TRUE(WaitFor([&] { return m_page->tree()->IndexOfGroup(probe->GetID()).isValid(); }));
    }
    void ShowGroup(uint32_t groupId)
    {
        JXCGroupTreeViewEmap* tree = m_page->tree();
        ASSERT_TRUE(WaitFor([&] { return tree->IndexOfGroup(groupId).isValid(); }));
        const QModelIndex row = tree->IndexOfGroup(groupId);
        tree->setCurrentIndex(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
    }
    EMapImageCtrl* Canvas() const { return m_page->canvas(); }
    // A button pressed where it is painted; it must be there to press.
    static void Press(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The map asked for has come and shows.
    bool Opened() const
    {
        return WaitFor([this] { return !m_page->mapLoading() && m_page->canvas()->isMapLoaded(); });
    }
    uint32_t Video(int index) const { return m_group->GetVideoItemByIndex(index)->GetID(); }
    uint32_t AlarmIn() const { return m_group->GetAlarmInItemByIndex(0)->GetID(); }
    RefPtr<IVMSDataEMAPBinder> StoredBinder(uint32_t id) const
    {
        RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
        return JXCGetEMapBinder(m_server, id, binder.get()) == 0 ? binder : RefPtr<IVMSDataEMAPBinder>();
    }
    // Stores points on a map's binder as the page's save would: hot zones that open the map target, or a
    // camera (a video item of group) when target is 0.
    void StorePoints(uint32_t binderId, uint32_t target, uint32_t group, uint32_t camera,
                     const std::vector<QPoint>& places)
    {
        RefPtr<IVMSDataEMAPBinder> binder = StoredBinder(binderId);
        ASSERT_TRUE(binder);
        for (const QPoint& place : places) {
            EMapPointItem point;
            point.id = target != 0 ? target : camera;
            point.groupId = group;
            point.x = place.x();
            point.y = place.y();
            if (target != 0)
                binder->AddHotZone(point);
            else
                binder->AddVideoChn(point);
        }
        ASSERT_EQ(JXCUpdateEMapBinder(m_server, binder.get()), 0);
    }
    // A tree's drag carried over the canvas and let go at (viewport coordinates), as Qt delivers it: the
    // drop comes only when the canvas took the enter and the move.
    bool Drop(int source, uint32_t id, const QPoint& at, uint32_t group = 0)
    {
        QMimeData mime;
        mime.setText(DragText(source, group ? group : m_group->GetID(), id));
        QWidget* viewport = Canvas()->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    void Event(uint32_t id, int channel, int code, uint32_t type = 0x03010002, bool emap = true)
    {
        RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
        event->SetID(id);
        event->SetDevID(m_device->GetID());
        event->SetChnID(static_cast<uint16_t>(channel));
        event->SetEvent(type);
        event->SetCode(code);
        tag_EVTACT act;
        act.emap = emap;
        event->SetEventACT(act);
        m_page->OnVMSEvent(event.detach());
    }

    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    RefPtr<IVMSDataGRP> m_other;
    std::unique_ptr<PageEMapCtrlView> m_page;
    int m_probes = 0;
};

TEST_F(PageEMapTest, ANewMapBecomesItsGroupsMapAndShows)
{
    EXPECT_FALSE(Canvas()->isMapLoaded());
    EXPECT_TRUE(Canvas()->addImageButton()->isVisible());
    const uint32_t binderId = AddMap(m_group->GetID(), QStringLiteral("Ground"));
    RefPtr<IVMSDataEMAPBinder> binder = StoredBinder(binderId);
    ASSERT_TRUE(binder);
    EXPECT_EQ(binder->GetGroupId(), m_group->GetID());
    EXPECT_GT(binder->GetMapId(), 0);
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    EXPECT_EQ(m_page->shownBinder(), binderId);
    EXPECT_EQ(m_page->history(), QList<uint32_t>{binderId});
    // preview mode at start: no edit buttons; edit mode shows them while a map is shown
    EXPECT_FALSE(m_page->form()->pushButtonSave->isVisible());
    QTest::mouseClick(m_page->form()->pushButtonMapEdit, Qt::LeftButton);
    EXPECT_TRUE(m_page->isEditing());
    EXPECT_TRUE(m_page->form()->pushButtonSave->isVisible());
    // the edit buttons read their whole names, so the two delete buttons can be told apart
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page->form()->pushButtonDeleteMap->text(), QStringLiteral("Delete map"));
    EXPECT_EQ(m_page->form()->pushButtonDelArea->text(), QStringLiteral("Delete item"));
    // the tree shows the group's map binding first
    const QModelIndex first =
        m_page->tree()->GetModel()->index(0, 0, m_page->tree()->IndexOfGroup(m_group->GetID()));
    EXPECT_EQ(m_page->tree()->GetItemType(first), uint32_t(VMS_OBJ_EMAP_BINDER));
}

TEST_F(PageEMapTest, ALanguageChangeInvitesToAddAMapBesideTheAddButton)
{
    ASSERT_FALSE(Canvas()->isMapLoaded());
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(Canvas(), &change);
    QLabel* text = Canvas()->noMapText();
    EXPECT_EQ(text->text(), QStringLiteral("Click here to add a map!"));
    EXPECT_EQ(text->height(), 23);
    EXPECT_EQ(text->width(), text->fontMetrics().horizontalAdvance(text->text()));
    const QPushButton* add = Canvas()->addImageButton();
    EXPECT_EQ(text->pos(), QPoint(add->x() - text->width() - 5, add->y() + 2));
    // the per-index setters do nothing for an index that names no item
    EXPECT_FALSE(Canvas()->setItemIconKind(0, EMapIconCamera));
    EXPECT_FALSE(Canvas()->setItemName(-1, QStringLiteral("x")));
    EXPECT_FALSE(Canvas()->setItemPosition(3, QPoint(1, 1)));
    EXPECT_EQ(Canvas()->itemRecord(0), nullptr);
    EXPECT_EQ(Canvas()->itemRect(0), QRect(0, 0, 0, 0));
}

TEST_F(PageEMapTest, AMapsPictureIsReadOffThePageAndShowsWhenItComes)
{
    // a plan as large as the store keeps
    const uint32_t big = AddMap(m_group->GetID(), QStringLiteral("Plan"),
                                QSize(MapPictureStore::kPlanSide, MapPictureStore::kPlanSide));
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(WaitFor([this] { return !m_page->mapLoading() && !Canvas()->isMapLoaded(); }));
    ShowGroup(m_group->GetID());
    // the click returns before the picture is decoded: the page goes on with its events meanwhile
    EXPECT_TRUE(m_page->mapLoading());
    EXPECT_FALSE(Canvas()->isMapLoaded());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    EXPECT_FALSE(m_page->mapLoading());
    EXPECT_EQ(m_page->shownBinder(), big);

    // back to the shown map while another still loads: the late answer does not replace it
    AddMap(m_other->GetID(), QStringLiteral("Yard"));
    ShowGroup(m_other->GetID());
    EXPECT_TRUE(m_page->mapLoading());
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return !m_page->mapLoading(); }));
    QTest::qWait(100);
    EXPECT_EQ(m_page->shownBinder(), big);
    EXPECT_TRUE(Canvas()->isMapLoaded());
}

TEST_F(PageEMapTest, DropsPlaceItemsOnceAndTheSaveKeepsTheirPicturePositions)
{
    const uint32_t binderId = AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    Press(m_page->form()->pushButtonMapEdit);
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150});
    Drop(PreviewDragDropMSg::AlarmInItems, AlarmIn(), {400, 300});
    ASSERT_EQ(Canvas()->itemCount(), 2);
    // the tree shows in bold which members are on the map
    const auto bold = [this](uint32_t objectType, uint32_t id) {
        const QModelIndex node = m_page->tree()->IndexOfItem(m_group->GetID(), objectType, id);
        return node.data(Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_TRUE(bold(VMS_OBJ_GRP_VIDEO_ITEM, Video(0)));
    EXPECT_FALSE(bold(VMS_OBJ_GRP_VIDEO_ITEM, Video(1)));
    // the same channel again moves its item
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {260, 180});
    EXPECT_EQ(Canvas()->itemCount(), 2);
    // a channel of another group is not placed
    Drop(PreviewDragDropMSg::VideoItems, m_other->GetVideoItemByIndex(0)->GetID(), {500, 500},
         m_other->GetID());
    EXPECT_EQ(Canvas()->itemCount(), 2);
    // zoomed in, a drop is stored at the point divided by the factor
    ASSERT_TRUE(Canvas()->setScale(2.0F));
    const QPoint label = Canvas()->label()->mapTo(Canvas()->viewport(), QPoint(0, 0));
    Drop(PreviewDragDropMSg::VideoItems, Video(1), label + QPoint(600, 400));
    ASSERT_EQ(Canvas()->itemCount(), 3);
    EXPECT_EQ(Canvas()->findItem(int(Video(1)), EMapKindCamera)->picturePos(), QPoint(300, 200));
    Press(m_page->form()->pushButtonSave);
    Settle();
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: Saved.")));
    RefPtr<IVMSDataEMAPBinder> binder = StoredBinder(binderId);
    ASSERT_EQ(binder->GetVideoChnCount(), 2);
    ASSERT_EQ(binder->GetAlarmPortCount(), 1);
    EXPECT_EQ(binder->FindVideoChnByIndex(1)->id, Video(1));
    EXPECT_EQ(binder->FindVideoChnByIndex(1)->x, 300);
    EXPECT_EQ(binder->FindVideoChnByIndex(1)->y, 200);
    EXPECT_EQ(binder->FindVideoChnByIndex(0)->radius, Canvas()->itemAt(0)->fovArea()->width() / 2);

    // another map opened and this one again: the stored items come back at their places, at zoom 1
    ShowGroup(m_other->GetID());
    EXPECT_FALSE(Canvas()->isMapLoaded());
    EXPECT_FALSE(bold(VMS_OBJ_GRP_VIDEO_ITEM, Video(0)));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    ASSERT_EQ(Canvas()->itemCount(), 3);
    EMapItem* camera = Canvas()->findItem(int(Video(1)), EMapKindCamera);
    EXPECT_EQ(camera->picturePos(), QPoint(300, 200));
    EXPECT_EQ(camera->geometry().center().x(), 300);
}

TEST_F(PageEMapTest, ANameWithMarkupShowsAsItStandsOnItsItem)
{
    {
        RefPtr<IVMSDataGRP> renamed = StoredGroup(m_group->GetID());
        renamed->GetVideoItemByIndex(0)->SetName(QStringLiteral("<i>Gate</i>"));
        ASSERT_EQ(JXCModifyGroup(m_server, renamed.get()), 0);
    }
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    QTest::mouseClick(m_page->form()->pushButtonMapEdit, Qt::LeftButton);
    ASSERT_TRUE(Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150}));
    EMapItem* camera = Canvas()->findItem(int(Video(0)), EMapKindCamera);
    ASSERT_TRUE(camera);
    QLabel* name = camera->nameLabel();
    EXPECT_EQ(name->text(), QStringLiteral("<i>Gate</i>"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(PageEMapTest, PreviewModeRestoresStoredItemsAndKeepsNewOnes)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    Press(m_page->form()->pushButtonMapEdit);
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150});
    Press(m_page->form()->pushButtonSave);
    Settle();
    Drop(PreviewDragDropMSg::VideoItems, Video(2), {300, 150});
    // the stored camera is removed through the delete button, then preview mode
    Canvas()->highlightItem(int(Video(0)), EMapKindCamera);
    ASSERT_EQ(Canvas()->selectedItemIndex(), 0);
    {
        Answers yes(QMessageBox::Yes);
        Press(m_page->form()->pushButtonDelArea);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(Canvas()->itemCount(), 1);
    Press(m_page->form()->pushButtonMapPreview);
    EXPECT_EQ(Canvas()->itemCount(), 2);
    EXPECT_TRUE(Canvas()->findItem(int(Video(0)), EMapKindCamera));
    EXPECT_TRUE(Canvas()->findItem(int(Video(2)), EMapKindCamera));
    EXPECT_FALSE(Canvas()->itemAt(0)->isMovable());
}

TEST_F(PageEMapTest, DeletingAMapClearsItsGroupAndRemovesItsPicture)
{
    const uint32_t binderId = AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    Press(m_page->form()->pushButtonMapEdit);
    const QDir maps(MapPictureStore::DefaultFolder());
    ASSERT_EQ(maps.entryList(QDir::Files).size(), 1);
    {
        Answers no(QMessageBox::No);
        Press(m_page->form()->pushButtonDeleteMap);
    }
    EXPECT_TRUE(StoredBinder(binderId));
    Answers yes(QMessageBox::Yes);
    Press(m_page->form()->pushButtonDeleteMap);
    EXPECT_FALSE(StoredBinder(binderId));
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetEMapBinderID(), 0U);
    EXPECT_EQ(maps.entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(WaitFor([this] { return !Canvas()->isMapLoaded(); }));
    EXPECT_TRUE(Canvas()->addImageButton()->isVisible());
}

TEST_F(PageEMapTest, TheFilterButtonOpensTheMenuOnTheFirstClickAfterAGroupWithoutAMap)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    QPushButton* filter = Canvas()->control()->menuButton();
    ASSERT_TRUE(filter->isVisible());
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_TRUE(Canvas()->menu()->isVisible());

    // a group without a map takes the tools and the menu away
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(WaitFor([this] { return !m_page->mapLoading() && !Canvas()->isMapLoaded(); }));
    EXPECT_FALSE(Canvas()->menu()->isVisible());
    EXPECT_FALSE(filter->isChecked());

    // back on the map, one click opens the menu again
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    ASSERT_TRUE(filter->isVisible());
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_TRUE(filter->isChecked());
    EXPECT_TRUE(Canvas()->menu()->isVisible());
}

TEST_F(PageEMapTest, HotZonesLinkMapsWithoutCyclesAndLeadToTheirMaps)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    const uint32_t yard = AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this, hall] { return m_page->shownBinder() == hall; }));
    Press(m_page->form()->pushButtonMapEdit);
    EXPECT_EQ(m_page->hotZoneCandidates(), std::vector<uint32_t>{yard});
    // the add-area button offers the yard; its row is ticked where the table paints its box
    Press(m_page->form()->pushButtonAddArea);
    AddHotzone* panel = m_page->hotZoneDialog();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(WaitFor([panel] { return panel->isVisible(); }));
    QTableView* table = panel->Table();
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Yard map"));
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("Yard"));
    EXPECT_TRUE(table->model()->index(0, 0).data().toString().isEmpty());
    const QRect box = VMSDelegate::CheckRect(table->visualRect(table->model()->index(0, 0)));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_TRUE(table->model()->index(0, 0).data(kVMSCheckRole).toBool());
    Press(panel->OkButton());
    EMapItem* placed = Canvas()->findItem(int(yard), EMapKindHotZone);
    ASSERT_TRUE(placed);
    // the first listed map's hot zone goes to (260, 100) of the view
    const QPoint label = Canvas()->label()->mapTo(Canvas()->viewport(), QPoint(0, 0));
    EXPECT_EQ(placed->picturePos(), QPoint(260, 100) - label);
    EXPECT_TRUE(m_page->hotZoneCandidates().empty());
    EMapPointItem zone;
    zone.groupId = m_other->GetID();
    zone.x = 260;
    zone.y = 100;
    Press(m_page->form()->pushButtonSave);
    Settle();
    // from the yard the hall is no candidate: it leads to the yard
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(WaitFor([this, yard] { return m_page->shownBinder() == yard; }));
    EXPECT_TRUE(m_page->hotZoneCandidates().empty());
    zone.id = hall;
    EXPECT_FALSE(m_page->addMapItem(EMapKindHotZone, zone, true, false));
    // in preview mode the hall's hot zone opens the yard, and back returns
    ShowGroup(m_group->GetID());
    Press(m_page->form()->pushButtonMapPreview);
    ASSERT_TRUE(Opened());
    EMapItem* item = Canvas()->findItem(int(yard), EMapKindHotZone);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nameText(), QStringLiteral("Yard map"));
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, item->iconLabel()->geometry().center());
    ASSERT_TRUE(Opened());
    EXPECT_EQ(m_page->shownBinder(), yard);
    EXPECT_EQ(m_page->history(), (QList<uint32_t>{hall, yard}));
    EXPECT_TRUE(Canvas()->backButton()->isVisible());
    Press(Canvas()->backButton());
    ASSERT_TRUE(Opened());
    EXPECT_EQ(m_page->shownBinder(), hall);
    EXPECT_EQ(m_page->history(), QList<uint32_t>{hall});
}

TEST_F(PageEMapTest, TheGalleryShowsEveryMapAndItsLinksAndOpensAMapByDoubleClick)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    const uint32_t yard = AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    // two hot zones of the hall lead to the yard
    StorePoints(hall, yard, m_other->GetID(), 0, {{100, 100}, {200, 100}});
    Settle();
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    QTest::mouseClick(m_page->form()->btnoverview, Qt::LeftButton);
    ASSERT_TRUE(m_page->form()->widgetoverview->isVisible());
    EXPECT_FALSE(m_page->form()->pushButtonMapEdit->isVisible());
    EmGalleryView* view = m_page->gallery()->View();
    const QList<EmGalleryItem*> nodes = view->Nodes();
    ASSERT_EQ(nodes.size(), 2);
    int arrows = 0;
    for (QGraphicsItem* item : view->scene()->items())
        arrows += item->type() == EmGalleryEdge::kType ? 1 : 0;
    EXPECT_EQ(arrows, 1);
    EmGalleryItem* hallNode = view->FindNode(hall);
    EmGalleryItem* yardNode = view->FindNode(yard);
    ASSERT_TRUE(hallNode && yardNode);
    EXPECT_EQ(hallNode->Text(), QStringLiteral("Hall map"));
    EXPECT_EQ(hallNode->Edges().first()->Source(), hallNode);
    EXPECT_EQ(hallNode->Edges().first()->Destination(), yardNode);
    // the shown map is the highlighted node; the other one takes the theme's contrast colour
    EXPECT_EQ(hallNode->Background(), QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(yardNode->Background(),
              ZODUD::Customization().GetUxColor(QStringLiteral("UX_ContrastForegroundLight")));
    // "+" zooms in by 1.2, a forward wheel notch out by the square root of 2
    const qreal scale = view->transform().m11();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_NEAR(view->transform().m11(), scale * 1.2, 1e-9);
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_NEAR(view->transform().m11(), scale * 1.2 / std::sqrt(2.0), 1e-9);
    // the zoom stops short of a unit wider than 100 or narrower than 0.07
    const auto unit = [view] { return view->transform().mapRect(QRectF(0, 0, 1, 1)).width(); };
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_LE(unit(), 100.0);
    EXPECT_GT(unit() * 1.2, 100.0);
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_GE(unit(), 0.07);
    EXPECT_LT(unit() / 1.2, 0.07);
    while (unit() < scale)
        QTest::keyClick(view, Qt::Key_Plus);
    // Space and the keypad's Enter scatter the nodes, each at least its own size inside the scene; Return
    // leaves them
    const QRectF scene = view->sceneRect();
    const auto inside = [&] {
        for (EmGalleryItem* node : view->Nodes()) {
            const QRectF box = node->boundingRect();
            const QPointF at = node->pos();
            if (at.x() < scene.left() + int(box.width()) - 1 ||
                at.y() < scene.top() + int(box.height()) - 1 ||
                at.x() > scene.right() - int(box.width()) + 1 ||
                at.y() > scene.bottom() - int(box.height()) + 1)
                return false;
        }
        return true;
    };
    const QPointF before = hallNode->pos();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(hallNode->pos(), before);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_TRUE(inside());
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(inside());
    }
    EXPECT_NE(hallNode->pos(), before);
    // the refresh button builds the gallery again, the shown map still marked
    QTest::mouseClick(view->RefreshButton(), Qt::LeftButton);
    ASSERT_EQ(view->Nodes().size(), 2);
    hallNode = view->FindNode(hall);
    yardNode = view->FindNode(yard);
    ASSERT_TRUE(hallNode && yardNode);
    EXPECT_EQ(hallNode->Background(), QGuiApplication::palette().color(QPalette::Highlight));
    // a double-click on the yard's node opens the yard with a fresh history
    const QPoint at = view->mapFromScene(yardNode->scenePos());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(WaitFor([this, yard] { return !m_page->mapLoading() && m_page->shownBinder() == yard; }));
    EXPECT_EQ(m_page->history(), QList<uint32_t>{yard});
    EXPECT_FALSE(m_page->form()->widgetoverview->isVisible());
    EXPECT_TRUE(m_page->form()->widgetMap->isVisible());
}

TEST_F(PageEMapTest, AnAlarmBlinksItsCameraUntilItsEndAndOtherEventsLeaveItAlone)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    Press(m_page->form()->pushButtonMapEdit);
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150});
    Drop(PreviewDragDropMSg::AlarmInItems, AlarmIn(), {400, 150});
    EMapItem* camera = Canvas()->findItem(int(Video(0)), EMapKindCamera);
    EMapItem* input = Canvas()->findItem(int(AlarmIn()), EMapKindAlarmIn);
    ASSERT_TRUE(camera && input);
    // without the e-map action nothing happens
    Event(41, 1, VMS_EVENT_START, 0x03010002, false);
    EXPECT_FALSE(m_page->isItemAnimating(camera));
    Event(42, 1, VMS_EVENT_START);
    EXPECT_TRUE(m_page->isItemAnimating(camera));
    EXPECT_TRUE(m_page->isBlinkTimerRunning());
    // a blinking item is not removed
    EXPECT_FALSE(Canvas()->removeItem(0));
    ASSERT_TRUE(WaitFor([camera] { return camera->iconKind() == EMapIconCamera1; }, 2000));
    // the end of another event does not stop it; the end of this one does, on the base icon
    Event(43, 1, VMS_EVENT_END);
    EXPECT_TRUE(m_page->isItemAnimating(camera));
    Event(42, 1, VMS_EVENT_END);
    ASSERT_TRUE(WaitFor([this, camera] { return !m_page->isItemAnimating(camera); }, 2000));
    EXPECT_EQ(camera->iconKind(), EMapIconCamera);
    ASSERT_TRUE(WaitFor([this] { return !m_page->isBlinkTimerRunning(); }, 2000));
    // an alarm input is found by its device and input number
    Event(44, 1, VMS_EVENT_START, 0x02010001);
    EXPECT_TRUE(m_page->isItemAnimating(input));
    EXPECT_FALSE(m_page->isItemAnimating(camera));
}

TEST_F(PageEMapTest, ThePickerOffersCamerasAndPreviewWindowsAreKeptToFour)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    Press(m_page->form()->pushButtonMapEdit);
    for (int i = 0; i < 5; ++i)
        Drop(PreviewDragDropMSg::VideoItems, Video(i), {100 + 80 * i, 150});
    Drop(PreviewDragDropMSg::AlarmInItems, AlarmIn(), {100, 300});
    Press(m_page->form()->pushButtonSave);
    Settle();
    Press(m_page->form()->pushButtonMapPreview);
    ASSERT_TRUE(Opened());

    // the draw button, then a rectangle dragged over the map: the picker offers the five cameras, the first
    // four checked; a fifth cannot be checked, and play opens the four checked ones
    QTest::mouseClick(Canvas()->control()->drawButton(), Qt::LeftButton);
    ASSERT_TRUE(Canvas()->isDrawMode());
    int offered = -1;
    int checked = -1;
    bool fifthRefused = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* picker = qobject_cast<SelectPreviewDlg*>(top);
            if (!picker || !picker->isVisible())
                continue;
            poll.stop();
            offered = picker->OfferedCount();
            checked = picker->CheckedCount();
            auto* fifth = qobject_cast<QCheckBox*>(picker->List()->itemWidget(picker->List()->item(4)));
            if (fifth) {
                QTest::mouseClick(fifth, Qt::LeftButton, Qt::NoModifier, QPoint(5, fifth->height() / 2));
                fifthRefused = !fifth->isChecked() && picker->CheckedCount() == 4;
            }
            QTest::mouseClick(picker->PlayButton(), Qt::LeftButton);
            return;
        }
    });
    poll.start(20);
    QWidget* viewport = Canvas()->viewport();
    const QPoint from(20, 20);
    const QPoint to(viewport->width() - 40, 400);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_EQ(Canvas()->rubberBand()->geometry(), QRect(from, to));
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(offered, 5);
    EXPECT_EQ(checked, 4);
    EXPECT_TRUE(fifthRefused);
    EXPECT_FALSE(Canvas()->isDrawMode());
    ASSERT_EQ(m_page->previews().size(), 4U);
    EXPECT_EQ(m_page->previews().front()->property("videoItem").toUInt(), Video(0));

    // the fifth camera pressed on the map: the oldest window goes
    EMapItem* fifthCamera = Canvas()->findItem(int(Video(4)), EMapKindCamera);
    ASSERT_TRUE(fifthCamera);
    QTest::mouseClick(fifthCamera, Qt::LeftButton, Qt::NoModifier,
                      fifthCamera->iconLabel()->geometry().center());
    ASSERT_EQ(m_page->previews().size(), 4U);
    EXPECT_EQ(m_page->previews().front()->property("videoItem").toUInt(), Video(1));
    EXPECT_EQ(m_page->previews().back()->GetTitle(), m_group->GetVideoItemByIndex(4)->GetName());
    // the same camera pressed again opens a window of its own, in place of the oldest
    QTest::mouseClick(fifthCamera, Qt::LeftButton, Qt::NoModifier,
                      fifthCamera->iconLabel()->geometry().center());
    ASSERT_EQ(m_page->previews().size(), 4U);
    EXPECT_EQ(m_page->previews().front()->property("videoItem").toUInt(), Video(2));
    EXPECT_EQ(m_page->previews()[2]->property("videoItem").toUInt(), Video(4));
    EXPECT_EQ(m_page->previews().back()->property("videoItem").toUInt(), Video(4));
    // another tab hides them, coming back shows those not closed
    m_page->previews().front()->OnClose();
    m_page->OnUIDismissed();
    for (PreviewForm* form : m_page->previews())
        EXPECT_FALSE(form->isVisible());
    m_page->OnUISettled();
    EXPECT_FALSE(m_page->previews().front()->isVisible());
    EXPECT_TRUE(m_page->previews().back()->isVisible());
    m_page->OnUnload();
    EXPECT_TRUE(m_page->previews().empty());
}

TEST(PicEditDlgTest, ACancelledSecondBrowseKeepsThePictureChosenBefore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.jpg"));
    QImage plan(64, 48, QImage::Format_RGB32);
    plan.fill(Qt::darkCyan);
    ASSERT_TRUE(plan.save(path));
    PicEditDlg dialog;
    dialog.SetAddMode(true);
    dialog.GetForm()->lineEditName->setText(QStringLiteral("Ground"));
    dialog.ChoosePicture(path);
    ASSERT_EQ(dialog.GetForm()->lineEditPath->text(), path);
    // read and decoded off the GUI thread: taken once its preview shows
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.GetPreviewLoader()->IsLoading(); }, 10000));
    EXPECT_FALSE(dialog.GetForm()->labelPreview->pixmap(Qt::ReturnByValue).isNull());
    // Browse again, and the file dialog is cancelled
    bool cancelled = false;
    QTimer::singleShot(300, [&cancelled] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            cancelled = true;
            files->reject();
        }
    });
    QTest::mouseClick(dialog.GetForm()->pushButtonBrowse, Qt::LeftButton);
    ASSERT_TRUE(cancelled);
    QSignalSpy accepted(&dialog, &ZODUD::FrameLessDialog::accepted);
    dialog.show();
    QPushButton* confirm = dialog.GetButton(ZODUD::FrameLessDialog::ConfirmButton);
    ASSERT_TRUE(confirm && confirm->isVisible());
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(accepted.size(), 1) << "OK is taken with the picture the field and preview show";
    EXPECT_EQ(dialog.GetPicturePath(), path);
}

TEST(EMapToolsTest, TheZoomToolTheSliderTheBarAndTheFilterMenuAnswerTheMouse)
{
    // zoom in and out keep the slider's range; fit asks the canvas to fit
    EMapAdjustTool tool;
    tool.show();
    QSignalSpy buttons(&tool, &EMapAdjustTool::btnClicked);
    const struct
    {
        int from;
        bool in;
        int to;
    } steps[] = {{8, true, 8}, {4, true, 5}, {1, false, 1}, {5, false, 4}};
    // the buttons carry the icon font's fit, plus and minus glyphs at 9 points
    const struct
    {
        QPushButton* button;
        ushort glyph;
    } glyphs[] = {{tool.fitButton(), 0xF0B2}, {tool.zoomInButton(), 0xF067}, {tool.zoomOutButton(), 0xF068}};
    for (const auto& expected : glyphs) {
        EXPECT_EQ(expected.button->text(), QString(QChar(expected.glyph)))
            << expected.button->objectName().toStdString();
        EXPECT_EQ(expected.button->font().pointSize(), 9);
        EXPECT_EQ(QFontInfo(expected.button->font()).family(), QStringLiteral("FontAwesome"));
        EXPECT_TRUE(QFontMetrics(expected.button->font()).inFont(QChar(expected.glyph)));
    }
    for (const auto& step : steps) {
        tool.setSliderValue(step.from);
        QTest::mouseClick(step.in ? tool.zoomInButton() : tool.zoomOutButton(), Qt::LeftButton);
        EXPECT_EQ(tool.sliderValue(), step.to) << step.from << (step.in ? " in" : " out");
    }
    QTest::mouseClick(tool.fitButton(), Qt::LeftButton);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), EMapAdjustTool::Fit);

    // a click on the slider puts its value where it was clicked: the top is the maximum
    clickedSlider slider;
    slider.setRange(1, 8);
    slider.resize(20, 160);
    slider.show();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 0));
    EXPECT_EQ(slider.value(), 8);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 159));
    EXPECT_EQ(slider.value(), 1);

    // the bar's draw button reports its state; checking it from the canvas reports too
    EMapControl bar;
    bar.show();
    // every picture its style sheet names is bundled
    QRegularExpressionMatchIterator urls =
        QRegularExpression(QStringLiteral("url\\(([^)]+)\\)")).globalMatch(bar.styleSheet());
    int pictures = 0;
    for (; urls.hasNext(); ++pictures) {
        const QString url = urls.next().captured(1);
        EXPECT_FALSE(QPixmap(url).isNull()) << url.toStdString();
    }
    EXPECT_EQ(pictures, 4);
    QSignalSpy draws(&bar, &EMapControl::onDraw);
    QTest::mouseClick(bar.drawButton(), Qt::LeftButton);
    bar.setDrawChecked(false);
    ASSERT_EQ(draws.size(), 2);
    EXPECT_TRUE(draws.at(0).at(0).toBool());
    EXPECT_FALSE(draws.at(1).at(0).toBool());

    // unticking the alarm inputs reports their whole name, also when the menu elides it
    EMapMenu menu;
    menu.show();
    QSignalSpy filters(&menu, &EMapMenu::onActionTriggered);
    QCheckBox* alarms = menu.checkBox(1);
    QTest::mouseClick(alarms, Qt::LeftButton, Qt::NoModifier, QPoint(5, alarms->height() / 2));
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.at(0).at(0).toString(),
              QCoreApplication::translate("QObject", "K9814_Map_AlarmInputHotSpot"));
    EXPECT_FALSE(filters.at(0).at(1).toBool());
}

// An item is as wide as its name and 10; selected, it grows to the height its whole name needs and shrinks
// back to 66 when let go.
TEST(EMapItemTest, AnItemFitsItsNameAndGrowsWhileSelected)
{
    QWidget label;
    label.resize(800, 600);
    label.show();
    EMapItem item(&label);
    item.setKindAndName(EMapKindCamera, QStringLiteral("North gate camera"));
    item.show();
    EXPECT_EQ(item.width(), item.fontMetrics().horizontalAdvance(QStringLiteral("North gate camera")) + 10);
    auto* name = static_cast<autoCutLabel*>(item.nameLabel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.height() == EMapItem::kItemHeight; }));
    EXPECT_EQ(name->text(), QStringLiteral("North gate camera"));
    item.setSelected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.height() == name->textNeedHeight() + 41; }));
    EXPECT_TRUE(name->wordWrap());
    item.setSelected(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.height() == EMapItem::kItemHeight; }));
    EXPECT_FALSE(name->wordWrap());
}

// A binding whose map or group is gone lists empty names, not another record's.
TEST_F(PageEMapTest, TheMapListNamesNothingForAMapOrGroupThatIsGone)
{
    RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
    binder->SetMapId(999);
    binder->SetGroupId(999);
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    rows->Add(binder.get());
    EMapDataModel model(nullptr, nullptr);
    model.SetServer(m_server);
    model.SetupModelData(rows.get());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_TRUE(model.index(0, 1).data().toString().isEmpty());
    EXPECT_TRUE(model.index(0, 2).data().toString().isEmpty());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Map name"));
}

TEST_F(PageEMapTest, AGroupChangedWhileItsMapLoadsLeavesNoOtherGroupShownOnTheMap)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    // the yard's camera stands on the yard's map: the tree shows it in bold
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(Opened());
    Press(m_page->form()->pushButtonMapEdit);
    const uint32_t yardCamera = m_other->GetVideoItemByIndex(0)->GetID();
    ASSERT_TRUE(Drop(PreviewDragDropMSg::VideoItems, yardCamera, {200, 150}, m_other->GetID()));
    const auto yardCameraBold = [&] {
        const QModelIndex node =
            m_page->tree()->IndexOfItem(m_other->GetID(), VMS_OBJ_GRP_VIDEO_ITEM, yardCamera);
        return node.data(Qt::FontRole).value<QFont>().bold();
    };
    ASSERT_TRUE(yardCameraBold());
    Press(m_page->form()->pushButtonMapPreview);
    ASSERT_TRUE(Opened());

    // the hall is chosen, and the data server tells of a change to the hall before its map has come
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(m_page->mapLoading());
    EXPECT_FALSE(yardCameraBold());
    const RefPtr<IVMSDataGRP> stored = StoredGroup(m_group->GetID());
    RefPtr<IVMSDataGRP> before(static_cast<IVMSDataGRP*>(stored->Clone()));
    VMSAppEvent modified(VMS_EVT_DATA_CHANGE);
    modified.SetCategory(VMS_CAT_GROUP);
    modified.SetOperation(VMS_NOTIFY_MODIFY);
    modified.SetData(stored.get(), before.get(), 0, 0);
    EXPECT_EQ(m_page->OnDataChangeEvent(&modified), 0);
    ASSERT_TRUE(Opened());
    EXPECT_EQ(m_page->shownBinder(), hall);
    // the yard's camera is not on the hall's map
    EXPECT_FALSE(yardCameraBold());
}

TEST_F(PageEMapTest, TheTreeFilterTakesGroupsWithoutCaseAndMembersWithIt)
{
    JXCGroupTreeViewEmap* tree = m_page->tree();
    VMSTreeModel* model = tree->GetModel();
    const QModelIndex hall = tree->IndexOfGroup(m_group->GetID());
    const QModelIndex yard = tree->IndexOfGroup(m_other->GetID());
    const auto shown = [&](const QModelIndex& group) {
        return !tree->isRowHidden(group.row(), QModelIndex());
    };
    // the names of the members a group shows
    const auto members = [&](const QModelIndex& group) {
        QStringList names;
        for (int row = 0; row < model->rowCount(group); ++row) {
            if (!tree->isRowHidden(row, group))
                names << model->index(row, 0, group).data().toString();
        }
        return names;
    };
    QLineEdit* filter = m_page->form()->lineEdit;
    const auto type = [&](const QString& text) {
        filter->selectAll();
        QTest::keyClick(filter, Qt::Key_Backspace);
        QTest::keyClicks(filter, text);
    };
    // a member's name: its group shows with that member alone; a group without it goes
    type(QStringLiteral("cam 2"));
    EXPECT_TRUE(shown(hall));
    EXPECT_EQ(members(hall), QStringList{QStringLiteral("Hall cam 2")});
    EXPECT_FALSE(shown(yard));
    // a group's name in another case: the group shows, its members mind case
    type(QStringLiteral("yard"));
    EXPECT_TRUE(shown(yard));
    EXPECT_TRUE(members(yard).isEmpty());
    EXPECT_FALSE(shown(hall));
    type(QStringLiteral("hall cam"));
    EXPECT_FALSE(shown(hall));
    type(QStringLiteral("Hall cam 1"));
    EXPECT_TRUE(shown(hall));
    EXPECT_TRUE(shown(yard));
    EXPECT_EQ(members(yard), QStringList{QStringLiteral("Hall cam 1")});
    // a bracket is taken as it stands, and an empty text shows every row
    type(QStringLiteral("("));
    EXPECT_FALSE(shown(hall));
    type(QString());
    EXPECT_TRUE(shown(hall));
    EXPECT_TRUE(shown(yard));
    EXPECT_EQ(members(hall).size(), model->rowCount(hall));
}

// A hot zone blinks while the map it opens holds a camera of the alarming channel, and runs out by itself.
TEST_F(PageEMapTest, AHotZoneBlinksForACameraOnTheMapItOpens)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    const uint32_t yard = AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    StorePoints(yard, 0, m_other->GetID(), m_other->GetVideoItemByIndex(0)->GetID(), {{300, 200}});
    StorePoints(hall, yard, m_other->GetID(), 0, {{100, 100}});
    Settle();
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    EMapItem* zone = Canvas()->findItem(int(yard), EMapKindHotZone);
    ASSERT_TRUE(zone);
    // another channel leaves it alone; the yard's camera, not on the shown map, makes it blink
    Event(61, 2, VMS_EVENT_START);
    EXPECT_FALSE(m_page->isItemAnimating(zone));
    Event(62, 1, VMS_EVENT_START);
    EXPECT_TRUE(m_page->isItemAnimating(zone));
    ASSERT_TRUE(WaitFor([zone] { return zone->iconKind() != EMapIconHotZone; }, 2000));
    // the event's end does not stop a hot zone: it runs out on its base icon
    Event(62, 1, VMS_EVENT_END);
    EXPECT_TRUE(m_page->isItemAnimating(zone));
    ASSERT_TRUE(WaitFor([this, zone] { return !m_page->isItemAnimating(zone); }, 15000));
    EXPECT_EQ(zone->iconKind(), EMapIconHotZone);
}

// A map's gallery node flashes once however many alarms of its cameras come while it flashes, and again for
// an alarm after the flash.
TEST_F(PageEMapTest, AGalleryNodeFlashesOnceForAlarmsThatComeTogether)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    QTest::mouseClick(m_page->form()->btnoverview, Qt::LeftButton);
    ASSERT_TRUE(m_page->form()->widgetoverview->isVisible());
    ASSERT_TRUE(m_page->gallery()->View()->FindNode(hall));
    const auto flashes = [this, hall] {
        int count = 0;
        for (QPropertyAnimation* animation : m_page->findChildren<QPropertyAnimation*>()) {
            if (animation->property("binder").toUInt() == hall &&
                animation->state() == QAbstractAnimation::Running)
                ++count;
        }
        return count;
    };
    Event(71, 1, VMS_EVENT_START);
    Event(72, 2, VMS_EVENT_START);
    EXPECT_EQ(flashes(), 1);
    // an end flashes nothing
    ASSERT_TRUE(WaitFor([&] { return flashes() == 0; }, 5000));
    Event(71, 1, VMS_EVENT_END);
    EXPECT_EQ(flashes(), 0);
    Event(73, 1, VMS_EVENT_START);
    EXPECT_EQ(flashes(), 1);
}

// A map whose name cannot be read stands in the gallery as "??".
TEST_F(PageEMapTest, TheGalleryNamesAMapItCannotReadWithQuestionMarks)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    const uint32_t yard = AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    StorePoints(yard, hall, m_group->GetID(), 0, {{100, 100}});
    RefPtr<IVMSDataEMAPBinder> lost = StoredBinder(hall);
    lost->SetMapId(999);
    ASSERT_EQ(JXCUpdateEMapBinder(m_server, lost.get()), 0);
    Settle();
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(Opened());
    QTest::mouseClick(m_page->form()->btnoverview, Qt::LeftButton);
    EmGalleryView* view = m_page->gallery()->View();
    ASSERT_TRUE(view->FindNode(hall) && view->FindNode(yard));
    EXPECT_EQ(view->FindNode(hall)->Text(), QStringLiteral("??"));
    EXPECT_EQ(view->FindNode(yard)->Text(), QStringLiteral("Yard map"));
}
