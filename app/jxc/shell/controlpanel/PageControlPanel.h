#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/PageBase.h"

#include <QMap>
#include <QSet>

#include <map>

class CJXString;
class DevManagerForm;
class IVMSData;
class PageCommonSettings;
class PagePreview;
class SubPreviewButton;
class VMSAppEvent;

namespace Ui {
class PageControlPanel;
}

// The fixed first tab of the main window: the launcher of every feature page and the keeper of the
// operator's preview views. It builds each feature page once at start and opens pages by id.
class PageControlPanel : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // Page ids of the feature pages and their sub-pages.
    enum PageId {
        PageSettings = 1,
        PageDevices = 2,
        PageGroups = 3,
        PageUsers = 4,
        PageConfiguration = 5,
        PageAlarmManager = 100,
        PageRecordManager = 101,
        PageMonitorProjectId = 103,
        PagePlayback = 104,
        PageLogSearch = 105,
        PageEMap = 106,
        PageAlarmCenter = 107,
        PageAlarmRealtime = 108,
        PageAlarmSearch = 109,
        PageFaceSmart = 110,
        PageFaceSearch = 112,
        PageAnprId = 113,
        PageSmartDetect = 114,
        PageBroadcastId = 115,
        PageVideoWallId = 116,
        PagePeopleCountingId = 117,
        PageHelpCenterId = 205,
        PagePreviewBase = 501,
    };

    explicit PageControlPanel(int id, QWidget* parent = nullptr);
    ~PageControlPanel() override;

    // The page registered under the id; null for a negative or unknown id.
    ZODUD::PageBase* GetPage(int pageId) const;
    // -4 for a null page; the first page registered under an id keeps it.
    int RegisterPage(int pageId, QWidget* page);
    // Asks the device page for a device's CGI address; url stays as it is without one.
    void GetDeviceCgiUrl(int deviceId, CJXString& url);
    PageCommonSettings* GetSettingsContainer() const { return m_settings; }
    // The settings container's device page.
    DevManagerForm* DevicePage() const;

    // Preview views.
    void LoadPreviewScreens();
    void AddPreViewButton(IVMSData* screen);
    void OpenMainView();
    // The index-th preview page in ascending view id, or null.
    PagePreview* GetPreviewPage(int index) const;
    int GetPreviewPageCount() const { return m_previewPages.size(); }
    void ExitAllFullScreen();
    // The view button of a preview-screen id, or null.
    SubPreviewButton* GetPreviewButton(int screenId) const;

    int OnApplyPermissionRoles() override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

signals:
    void SignalOpenPage(ZODUD::PageBase* page);
    void SignalPreviewRemoved(ZODUD::PageBase* page);
    void SignalReconnect(uint nDevId);
    void SignalDevLogin(uint nDevId);
    // The list belongs to the emitter and lives only during the emission: connect directly.
    void SignalChannelStatusChanged(void* list);
    void SignalPreviewGroupTreeInit();

public slots:
    // tip: tell the operator when a right is missing.
    void OnOpenPage(int page, bool tip = true);
    void OnOpenPreview(int page);
    void OnDeletePreview();
    void OnSetPreviewScreen();
    void OnScreenRecall();
    void OnAddSubView();
    void OnOpenAlarmPopup();

public:
    // the page base's slot
    void OnTeardown() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetupPage();
    void CreatePages();
    void BindButtons();
    void Retranslate();
    bool CheckPagePermission(ZODUD::PageBase* page);
    void ShowSplash(const QString& text);
    void RemovePreview(int screenId, bool emitRemoved);
    int SenderButtonId() const;
    // False, with the notice "K0870_PreviewNameEmpty", for an empty view name.
    bool IsPreviewNameValid(const QString& name) const;

    Ui::PageControlPanel* m_ui;
    QMap<int, QWidget*> m_pages;
    QMap<int, PagePreview*> m_previewPages;
    std::map<int, SubPreviewButton*> m_previewButtons;
    QSet<QWidget*> m_pageSet;
    PageCommonSettings* m_settings = nullptr;
};

// The one control panel of the main window (page id 0, no parent); its pages are made without a parent.
PageControlPanel* CreateControlPanel();
