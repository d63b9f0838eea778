#pragma once

#include "base/JXCDispatcher.h"
#include "emap/EMapBlinkTable.h"
#include "emap/EMapCanvasHost.h"
#include "emap/EMapLinkTable.h"
#include "emap/MapLoader.h"
#include "emap/MapPictureStore.h"

#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QModelIndex>

#include <deque>
#include <map>
#include <set>

class AddHotzone;
class EMapImageCtrl;
class EmGalleryItem;
class EmGalleryWidget;
class IVMSData;
class IVMSList;
class JXCGroupTreeViewEmap;
class MessageCenter;
class PreviewForm;
class TaskRun;
struct JXCServer;

namespace Ui {
class PageEMapCtrlView;
}

// The electronic-map page: the e-map group tree on the left, the map of the selected group (or the
// gallery of all maps) on the right, the mode and edit buttons under them. Preview mode (at start) opens
// live video and follows hot zones; edit mode places, moves and removes items and changes maps.
class PageEMapCtrlView : public ZODUD::PageBase, public JXCDispatcher, public EMapCanvasHost
{
    Q_OBJECT
public:
    static constexpr int kMaxPreviews = 4;
    static constexpr int kRightEMap = 7;

    explicit PageEMapCtrlView(int id = 106, QWidget* parent = nullptr);
    ~PageEMapCtrlView() override;

    // The data server; the application's when none was given (tests give their own).
    void SetServer(JXCServer* server);

    // EMapCanvasHost
    bool isEditing() const override { return m_editing; }
    int currentGroupId() const override { return static_cast<int>(m_shownGroup); }
    void OnAddItem(QPoint pos, QString message) override;
    bool hasMemberRight(uint32_t id, uint32_t groupId, int kind) const override;
    bool isItemAnimating(EMapItem* item) const override { return m_blinks.Contains(item); }
    void removeHotZoneLink(uint32_t targetBinder) override;
    void setAddPicResult(bool added) override { m_addPicResult = added; }
    bool addPicResult() const { return m_addPicResult; }

    // Opens a binder's map; a new picture is read on a worker and shows when it comes (mapLoading meanwhile).
    void openMap(uint32_t binder, bool fresh);
    bool mapLoading() const { return m_mapLoader->IsLoading(); }
    // The map being opened, else the one shown.
    uint32_t targetBinder() const { return m_mapLoader->IsLoading() ? m_pendingBinder : m_shownBinder; }
    bool addMapItem(int kind, const EMapPointItem& point, bool dropped, bool loading);
    QString mapNameById(uint32_t mapId) const;
    QString groupNameById(uint32_t groupId) const;
    // Maps the shown map (or binder's) may link to without a cycle, ascending.
    std::vector<uint32_t> hotZoneCandidates();
    std::vector<uint32_t> hotZoneCandidates(uint32_t binder);
    const EMapLinkTable& linkTable() const { return m_links; }
    JXCServer* Server() const;

    uint32_t shownBinder() const { return m_shownBinder; }
    uint32_t shownMap() const { return m_shownMap; }
    const QList<uint32_t>& history() const { return m_history; }
    EMapImageCtrl* canvas() const { return m_canvas; }
    JXCGroupTreeViewEmap* tree() const;
    Ui::PageEMapCtrlView* form() const { return m_ui; }
    const std::deque<PreviewForm*>& previews() const { return m_previews; }
    EmGalleryWidget* gallery() const { return m_gallery; }
    AddHotzone* hotZoneDialog() const { return m_hotzone; }
    bool isBlinkTimerRunning() const { return m_timerRunning; }

    // JXCDispatcher
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

public slots:
    void OnUnload() override;
    int OnLoad() override;
    void OnUISettled() override;
    void OnUIDismissed() override;
    void selectGroup(QModelIndex index = QModelIndex());
    void OnAlarmAnimationStoped();
    // The map dialog; a map it confirms is created once its plan is imported off the GUI thread.
    bool AddPic() override;
    bool DeletePic();
    bool EditPic();
    void OnSave();
    void OnOverview();
    void OnOverviewNav(EmGalleryItem* Emgitm);
    void OnOverviewRefresh();
    void OnAddHotZone();
    void DeleteHotZone();
    void showPreview(int videoid, int grpid, QPoint pos);
    void showMapSlot(int binderid);
    void BacktolastMap();
    void OnClearItems();
    void OnVMSEvent(void* record);
    void OnDoTask();
    void OnTextChanged(QString text);
    void enterEditMode();
    void enterPreviewMode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // The page paints as its base does.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A map of the imported plan, in group.
    void CreateMap(const MapPictureStore::Imported& picture, const QString& name, const QString& description,
                   int group);
    void SetTexts();
    void applyMode();
    void showEditButtons(bool show);
    void showMapView();
    void showGallery();
    void rebuildGallery();
    void markGalleryCurrent();
    int navigateToBinder(uint32_t binder);
    int currentTreeGroupId() const;
    uint32_t currentTreeGroupBinder() const;
    void resetMap();
    void onMapLoaded(const MapLoad& load);
    // Shows the map's items and state over its picture.
    void placeMap(const MapLoad& load, bool fresh);
    void rebuildLinks();
    bool hasGroupRight(uint32_t groupId) const;
    // The tree's current group when the user holds the map right on it, else 0 after the refusal notice
    // (no notice for no group when quietWithoutGroup).
    int treeGroupWithRight(bool quietWithoutGroup);
    // A member's tree node and map item: play status 1 and its state's icon while the map holds it.
    void refreshItemState(IVMSData* member);
    // Every member of the group's tree node; the shown group when none.
    void refreshItemStates(IVMSData* group = nullptr);
    // The channel status of the group's tree nodes from its members' states.
    void refreshChannelStates(IVMSData* group);
    void clearPlayStatus();
    void closePreviews();
    void LoadGroups();
    // Alarm blinking.
    void markEvents(IVMSList* events);
    void startBlink(uint32_t device, uint32_t member, int mode, int eventId);
    void stopBlink(uint32_t device, uint32_t member, int mode, int eventId);
    void armBlink(EMapItem* item, int eventId);
    void blinkGalleryForEvent(uint32_t memberId, int mode, int code);
    void blinkGalleryNode(uint32_t binder);

    Ui::PageEMapCtrlView* m_ui;
    EMapImageCtrl* m_canvas;
    QList<uint32_t> m_history;
    uint32_t m_shownMap = 0;
    uint32_t m_shownGroup = 0;
    uint32_t m_shownBinder = 0;
    uint32_t m_previousBinder = 0;
    bool m_editing = false;
    std::deque<PreviewForm*> m_previews;
    EMapLinkTable m_links;
    int m_timerId = -1;
    bool m_timerRunning = false;
    EMapBlinkTable m_blinks;
    MessageCenter* m_receiver;
    AddHotzone* m_hotzone = nullptr;
    EmGalleryWidget* m_gallery;
    bool m_galleryBuilt = false;
    TaskRun* m_groupAdded;
    TaskRun* m_groupDeleted;
    std::map<uint32_t, std::set<uint32_t>> m_videoIndex;
    std::map<uint32_t, std::set<uint32_t>> m_alarmIndex;
    std::set<uint32_t> m_flashing;
    JXCServer* m_server = nullptr;
    MapLoader* m_mapLoader;
    bool m_pendingFresh = false;
    uint32_t m_pendingBinder = 0;
    // The map being opened offers the way back (a hot zone followed, or back pressed).
    bool m_backWanted = false;
    // Whether the canvas's add-map button last added a map.
    bool m_addPicResult = false;
};
