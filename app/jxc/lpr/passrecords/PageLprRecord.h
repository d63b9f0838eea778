#pragma once

#include "lpr/passrecords/LprRecordCgiContext.h"
#include "lpr/passrecords/LprRecordExport.h"
#include "lpr/passrecords/LprRecordRules.h"

#include "base/JXCDispatcher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QMetaType>
#include <QSet>

#include <memory>

// The device box's items hold the device record.
Q_DECLARE_METATYPE(RefPtr<IVMSDataDEV>)

class IVMSList;
class LprExportWidget;
class LprPassRecdPanel;
class LprPtrModel;
class VMSPagedFilterModel;
namespace ZODUD {
class TableHeaderView;
}
namespace Ui {
class PageLprRecord;
}

// The conditions and view state of a record page.
struct LprRecordPageState
{
    int deviceId = -1;
    int viewMode = 0; // 0 tiles, 1 table
    bool exportSelected = false;
    int pageRowCount = 0;
    int pageFirstRow = 0;
    bool leftShown = true;
    QList<int> checkedChannels;
    QSet<int> exportRows; // rows of the whole result, from 0
};

// The pass and alarm record tabs: a device's plate records of one channel in a time range, searched on
// the device, shown page by page as tiles or as a table, opened in the detail dialog and exported as
// pictures and a CSV file. The alarm tab adds the list type; the pass tab shows the capture time of day.
class PageLprRecord : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    enum StackPage { kTilesPage = 0, kTablePage = 1, kNoRecordPage = 2 };

    PageLprRecord(LprRecordRules::Kind kind, int pageId, QWidget* parent = nullptr);
    ~PageLprRecord() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    Ui::PageLprRecord* GetUi() const { return m_ui; }
    LprPassRecdPanel* GetPanel() const { return m_panel; }
    LprPtrModel* GetModel() const { return m_model; }
    VMSPagedFilterModel* GetProxy() const { return m_proxy; }
    LprExportWidget* GetExportWidget() const { return m_export; }
    const LprRecordPageState& GetState() const { return m_state; }
    IVMSList* GetResults() const { return m_results.get(); }
    const LprExportResult& GetLastExport() const { return m_lastExport; }
    // How many searches and page changes have shown their records (or the no-record page), and how many
    // exports have ended: what a flow waits for after a click.
    int GetShownCount() const { return m_shownCount; }
    int GetExportCount() const { return m_exportCount; }

private:
    void BuildPage();
    void ConnectSignals();
    void LoadDevices();
    void FillDeviceCombo();
    void OnDeviceChosen(int index);
    void OnQuickRange(int range);
    void Reset();
    void OnSearch();
    // The busy runner's tasks, on the client they are handed.
    static int SearchPlateInfo(LprRecordCgiContext* client, const LprSearchConditions& conditions);
    void OnSearchPlateInfoReturn(int code);
    void OnRecordPageChanged();
    static int GetPlatePictures(LprRecordCgiContext* client, int deviceId, int firstRow, int rowCount);
    void OnGetPlatePicturesReturn(int code);
    void SwitchView(int mode);
    void EnterExportMode();
    void ExitExportMode();
    void OnExportItem(bool checked, int position);
    void OnTableCheckChanged(const QModelIndex& index);
    void ToggleExportPopup(bool selected);
    void ExportRecords(bool pictures, bool details);
    void OnExportReturn(int code);
    void OnTableClicked(const QModelIndex& index);
    void OpenDetail();
    void OnShowOrHide();
    void ShowPanelRecords();

    LprRecordRules::Kind m_kind;
    Ui::PageLprRecord* m_ui;
    // Shared with a task that runs: the page may go first.
    std::shared_ptr<LprRecordCgiContext> m_client;
    LprPtrModel* m_model = nullptr;
    VMSPagedFilterModel* m_proxy = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    LprPassRecdPanel* m_panel = nullptr;
    LprExportWidget* m_export = nullptr;
    RefPtr<IVMSList> m_results;
    RefPtr<IVMSList> m_devices;
    LprRecordPageState m_state;
    LprSearchConditions m_conditions; // read on the GUI thread, used by the busy task
    QList<LprExportRow> m_exportRows;
    QString m_exportFolder;
    bool m_exportPictures = false;
    bool m_exportDetails = false;
    QDateTime m_exportMoment;
    LprExportResult m_lastExport;
    int m_shownCount = 0;
    int m_exportCount = 0;
};

// The alarm-records tab.
class PageLprAlarmRecord : public PageLprRecord
{
    Q_OBJECT
public:
    explicit PageLprAlarmRecord(int pageId, QWidget* parent = nullptr)
        : PageLprRecord(LprRecordRules::Kind::Alarm, pageId, parent)
    {
    }
};

// The pass-records tab.
class PageLprPassRecord : public PageLprRecord
{
    Q_OBJECT
public:
    explicit PageLprPassRecord(int pageId, QWidget* parent = nullptr)
        : PageLprRecord(LprRecordRules::Kind::Pass, pageId, parent)
    {
    }
};
