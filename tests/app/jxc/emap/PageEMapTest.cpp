// The e-map page on the embedded server: a new map links its group, drops place items that the save keeps,
// preview mode brings stored items back, maps are deleted with their pictures, hot zones are offered
// without cycles, alarms blink items and preview windows are kept to four.
#include "GroupFixture.h"

#include "device/tools/PreviewForm.h"
#include "emap/EMapAdjustTool.h"
#include "emap/EMapControl.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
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
#include "Plimsa/MessageBox.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"

#include "support/DragMessages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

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
    void Drop(int source, uint32_t id, const QPoint& at, uint32_t group = 0)
    {
        m_page->OnAddItem(at, DragText(source, group ? group : m_group->GetID(), id));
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
    // the tree shows the group's map binding first
    const QModelIndex first =
        m_page->tree()->GetModel()->index(0, 0, m_page->tree()->IndexOfGroup(m_group->GetID()));
    EXPECT_EQ(m_page->tree()->GetItemType(first), uint32_t(VMS_OBJ_EMAP_BINDER));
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
    m_page->enterEditMode();
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150});
    Drop(PreviewDragDropMSg::AlarmInItems, AlarmIn(), {400, 300});
    ASSERT_EQ(Canvas()->itemCount(), 2);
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
    m_page->OnSave();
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
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(Opened());
    ASSERT_EQ(Canvas()->itemCount(), 3);
    EMapItem* camera = Canvas()->findItem(int(Video(1)), EMapKindCamera);
    EXPECT_EQ(camera->picturePos(), QPoint(300, 200));
    EXPECT_EQ(camera->geometry().center().x(), 300);
}

TEST_F(PageEMapTest, PreviewModeRestoresStoredItemsAndKeepsNewOnes)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    m_page->enterEditMode();
    Drop(PreviewDragDropMSg::VideoItems, Video(0), {200, 150});
    m_page->OnSave();
    Settle();
    Drop(PreviewDragDropMSg::VideoItems, Video(2), {300, 150});
    // the stored camera is removed through the delete button, then preview mode
    Canvas()->highlightItem(int(Video(0)), EMapKindCamera);
    ASSERT_EQ(Canvas()->selectedItemIndex(), 0);
    {
        Answers yes(QMessageBox::Yes);
        m_page->DeleteHotZone();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(Canvas()->itemCount(), 1);
    m_page->enterPreviewMode();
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
    m_page->enterEditMode();
    const QDir maps(MapPictureStore::DefaultFolder());
    ASSERT_EQ(maps.entryList(QDir::Files).size(), 1);
    {
        Answers no(QMessageBox::No);
        EXPECT_FALSE(m_page->DeletePic());
    }
    EXPECT_TRUE(StoredBinder(binderId));
    Answers yes(QMessageBox::Yes);
    EXPECT_TRUE(m_page->DeletePic());
    EXPECT_FALSE(StoredBinder(binderId));
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetEMapBinderID(), 0U);
    EXPECT_EQ(maps.entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(WaitFor([this] { return !Canvas()->isMapLoaded(); }));
    EXPECT_TRUE(Canvas()->addImageButton()->isVisible());
}

TEST_F(PageEMapTest, HotZonesLinkMapsWithoutCyclesAndLeadToTheirMaps)
{
    const uint32_t hall = AddMap(m_group->GetID(), QStringLiteral("Hall map"));
    const uint32_t yard = AddMap(m_other->GetID(), QStringLiteral("Yard map"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this, hall] { return m_page->shownBinder() == hall; }));
    m_page->enterEditMode();
    EXPECT_EQ(m_page->hotZoneCandidates(), std::vector<uint32_t>{yard});
    EMapPointItem zone;
    zone.id = yard;
    zone.groupId = m_other->GetID();
    zone.x = 260;
    zone.y = 100;
    EXPECT_TRUE(m_page->addMapItem(EMapKindHotZone, zone, true, false));
    EXPECT_TRUE(m_page->hotZoneCandidates().empty());
    m_page->OnSave();
    Settle();
    // from the yard the hall is no candidate: it leads to the yard
    ShowGroup(m_other->GetID());
    ASSERT_TRUE(WaitFor([this, yard] { return m_page->shownBinder() == yard; }));
    EXPECT_TRUE(m_page->hotZoneCandidates().empty());
    zone.id = hall;
    EXPECT_FALSE(m_page->addMapItem(EMapKindHotZone, zone, true, false));
    // in preview mode the hall's hot zone opens the yard, and back returns
    ShowGroup(m_group->GetID());
    m_page->enterPreviewMode();
    ASSERT_TRUE(Opened());
    EMapItem* item = Canvas()->findItem(int(yard), EMapKindHotZone);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->nameText(), QStringLiteral("Yard map"));
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, item->iconLabel()->geometry().center());
    ASSERT_TRUE(Opened());
    EXPECT_EQ(m_page->shownBinder(), yard);
    EXPECT_EQ(m_page->history(), (QList<uint32_t>{hall, yard}));
    EXPECT_TRUE(Canvas()->backButton()->isVisible());
    m_page->BacktolastMap();
    ASSERT_TRUE(Opened());
    EXPECT_EQ(m_page->shownBinder(), hall);
    EXPECT_EQ(m_page->history(), QList<uint32_t>{hall});
}

TEST_F(PageEMapTest, AnAlarmBlinksItsCameraUntilItsEndAndOtherEventsLeaveItAlone)
{
    AddMap(m_group->GetID(), QStringLiteral("Ground"));
    ShowGroup(m_group->GetID());
    ASSERT_TRUE(WaitFor([this] { return Canvas()->isMapLoaded(); }));
    m_page->enterEditMode();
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
    m_page->enterEditMode();
    for (int i = 0; i < 5; ++i)
        Drop(PreviewDragDropMSg::VideoItems, Video(i), {100 + 80 * i, 150});
    Drop(PreviewDragDropMSg::AlarmInItems, AlarmIn(), {100, 300});
    m_page->OnSave();
    Settle();
    m_page->enterPreviewMode();
    SelectPreviewDlg picker(Canvas());
    for (int i = 0; i < Canvas()->itemCount(); ++i)
        picker.OfferItem(Canvas()->itemAt(i));
    EXPECT_EQ(picker.OfferedCount(), 5);
    EXPECT_EQ(picker.CheckedCount(), 4);
    auto* fifth = qobject_cast<QCheckBox*>(picker.List()->itemWidget(picker.List()->item(4)));
    ASSERT_TRUE(fifth);
    QTest::mouseClick(fifth, Qt::LeftButton, Qt::NoModifier, QPoint(5, fifth->height() / 2));
    EXPECT_FALSE(fifth->isChecked());
    EXPECT_EQ(picker.CheckedCount(), 4);

    // five cameras opened one after the other: the oldest window goes
    for (int i = 0; i < 5; ++i)
        m_page->showPreview(int(Video(i)), int(m_group->GetID()), QPoint(10, 10));
    ASSERT_EQ(m_page->previews().size(), 4U);
    EXPECT_EQ(m_page->previews().front()->property("videoItem").toUInt(), Video(1));
    EXPECT_EQ(m_page->previews().back()->GetTitle(), m_group->GetVideoItemByIndex(4)->GetName());
    // the same camera again opens a window of its own, in place of the oldest
    m_page->showPreview(int(Video(4)), int(m_group->GetID()), QPoint(10, 10));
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
    dialog.OnConfirm();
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
