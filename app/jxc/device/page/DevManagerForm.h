#pragma once

#include "device/page/DeviceListFile.h"
#include "device/page/DevicePageRules.h"

#include "base/JXCDispatcher.h"

#include "Dovrel/IVMSDataDEVSrh.h"
#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class CDeviceManager;
class JXCUpdaterManager;
class PreviewForm;
class QRDialog;
class UpgradeDialog;
class CJXString;
class DeviceDataModel;
class DeviceDetailInfo;
class DeviceFilterDialog;
class DeviceLanSearch;
class IVMSDataDEV;
class IVMSDataDEVSrh;
class IVMSDataEVT;
class IJXRef;
class IVMSList;
class QAbstractItemView;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class SearchDataModel;
class TaskRun;
class VMSPagedFilterModel;
class VMSTableDevDelegate;
class VMSTableSrhDelegate;
class autoFitCheckBox;
class autoFitPushButton;
struct JXCServer;

namespace ZODUD {
class TableHeaderView;
}

namespace Ui {
class devmanagerform;
}

// The device page: the operator's devices with the online state the server reports, their actions,
// device-list export and import, and (below) the local-network search table.
class DevManagerForm : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit DevManagerForm(QWidget* parent = nullptr);
    ~DevManagerForm() override;

    // Any thread: the CGI address of the device of that id (the tunnel's for a cloud device), empty when
    // the server does not hold it or the tunnel is not up yet.
    void GetDeviceCgiUrl(int deviceId, CJXString& url);

    // The server this page works on; the application's when none was set.
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;
    // File choosers (tests and scripted runs answer instead of the operator).
    using FileChooser = std::function<QString(bool save)>;
    void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // Dispatcher hooks.
    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // For tests and the control panel.
    DeviceDataModel* GetDeviceModel() const { return m_devModel; }
    VMSPagedFilterModel* GetDeviceProxy() const { return m_devProxy; }
    QTableView* GetDeviceTable() const { return m_TblDevTable; }
    CDeviceManager* GetDeviceManager() const { return m_devManager.get(); }
    JXCUpdaterManager* GetUpdaterManager() const { return m_updater.get(); }
    DeviceFilterDialog* GetFilterDialog() const { return m_filterDialog; }
    QLineEdit* GetFilterEdit() const { return m_edtDevFilter; }
    QLabel* GetCountLabel() const { return m_lblSelTotal; }
    int GetStateFilter() const { return m_stateFilter; }
    int GetPendingImports() const { return m_importRecords.size(); }
    // Reads a list file into the import records, asking for the passphrase of a sealed list: one of
    // DeviceListPassphraseDlg::ListRead (refused when nothing could be read).
    int ReadImportFile(const QString& path);
    // The import task: stores the records (param: a list of DeviceImportRecord; null: the page's own, on the
    // GUI thread) in batches; the number stored, or a negative code.
    int CreateImportedDevices(void* param);
    // The export: the JSON list of the checked devices (empty when refused or none).
    int ExportToFile(const QString& path);
    PreviewForm* GetPreviewForm() const { return m_preview; }
    DeviceDetailInfo* GetDetailDialog() const { return m_detail; }
    QTableView* GetSearchTable() const { return m_TblSearch; }
    SearchDataModel* GetSearchModel() const { return m_srhModel; }
    DeviceLanSearch* GetLanSearch() const { return m_lanSearch; }
    // The LAN probe's answers (library thread): one reference added, posted to the page as a UxEvent of
    // type 1 (null: the probe ended). 0.
    static int PostSearchResult(QObject* page, IJXRef* record);
    static int PostProbeEvent(void* page, uint32_t code, intptr_t value, IJXRef* record);
    // GUI thread: one posted answer, handed to the search.
    void OnSearchResult(IJXRef* record);
    void OnProbeResult(IJXRef* record);
    // Opens the device's web page in the system browser; the address never carries credentials.
    void OpenDeviceWebPage(IVMSDataDEV* device);
    // The language tag of the "skin/language" setting, as device web pages take it.
    static QString GetLanguageTag();
    // Whether the device's web page (the cloud's for a cloud device) is embedded, and in freePlugin
    // whether it needs no plug-in; false when its settings file cannot be read. Blocks up to twice
    // 5000 ms: run it on a worker.
    static bool ProbeWebPage(const IVMSDataDEV* device, bool* freePlugin = nullptr);

signals:
    void sigSearchResult(void* res);
    void rowSelectionChanged(QTableView* t, int rowcount);
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalReconnect(uint devId);
    void SignalDevLogin(uint devId);
    void SignalChannelStatusChanged(void* list);
    void SignalReportError(int ret, QString info, QString message);

public slots:
    void OnSearchFinished();
    void OnAddDevice();
    void OnSearchDevice();
    void OnDelDevice();
    void OnRefreshDevice();
    void OnRefreshSearch();
    void OnSearchAdd();
    void OnShowQR();
    void OnUpgrade();
    void OnImport();
    void OnExport();
    void OnArming();
    // The tasks: param is the list of AlarmTarget the GUI thread collected.
    int OnArming(void* param);
    void OnDisarm();
    int OnDisarm(void* param);
    void OnStatus();
    void OnFilter();
    void OnCollapseSearch();
    void OnUpdatePwd(uint id, IVMSDataDEV* dev);
    void OnRefreshOnlineState();
    bool CheckDevAuthority(QTableView* table, QModelIndex index, int action);
    void OnRowPreview(QTableView* table, int curRow);
    void OnRowEdit(int row);
    void OnRowConfig(int row);
    void OnRowUpgrade(int row);
    void OnRowDelete(int curRow);
    void OnRowRefresh(int row);
    void OnRowMoreAction(int row);
    void OnRowModifyIP();
    void OnRowWebBrowser();
    void OnRowDevStatus();
    void OnRowQRCode();
    void OnRowSearchIP(int row);
    void OnRowSearchWeb(int row);
    void OnUpdateSrhModel(IVMSDataDEVSrhPtr oldsrh, IVMSDataDEVSrhPtr newsrh);
    void OnSearchFiltering(QString text);
    void OnDeviceFiltering(QString text);
    void OnSyncData(int act, void* p0, void* p1);
    void OnTry2AddDevice(IVMSList*);
    void OnsigActionTriggered(QAbstractItemView* table, QModelIndex index, int action);
    void DevHeaderCheckChange(bool checkstate);
    void SrhHeaderCheckChange(bool checkstate);
    void OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex);
    void OnTableViewRowChecked(QTableView* t, int rowcount);
    void OnDeviceUpgrading2();
    void OnGroupChanged(int groupid);
    void OnPreviewGroupTreeInit();
    void OnManualStateCtrl(QTableView* table, int rowcount);
    void OnDeviceDisconnect();
    void OnDeviceReconnect();
    void OnReportError(int ret, QString info, QString message);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the channel-status manager, when there is one, to repeat its states to the rebuilt trees.
    void RepeatChannelStates();
    void SetupForm();
    void SetupButtons();
    void SetupDeviceTable();
    void SetupSearchTable();
    void SetupRowMenu();
    void LoadDevices();
    void HandToManager(IVMSDataDEV* device);
    void OnDeviceAdded(IVMSDataDEV* device);
    void OnDeviceDeleted(IVMSDataDEV* device);
    void OnDeviceModified(IVMSDataDEV* device, IVMSDataDEV* old, bool quiet);
    bool PreviewShows(const IVMSDataDEV* device) const;
    // The preview of a changed device closes (disabled) or takes its new access; downloads take the new key.
    void TellViewersOfChange(IVMSDataDEV* device, IVMSDataDEV* old);
    void OnStatusNotify(VMSAppEvent* event);
    void ApplyDeviceStatus(IVMSDataEVT* status);
    void ApplyStateFilter();
    void UpdateDeviceCount();
    void PlaceCollapseButton();
    void ShowDeviceError(uint32_t code);
    // Shows a refusal of DevicePageRules; false when the action may go on.
    bool Refused(uint32_t refusal);
    void ShowNoRight();
    // Writes a changed copy of every checked device (suite servers skipped) in one list.
    void UpdateCheckedDevices(const std::function<void(IVMSDataDEV*)>& change);
    bool HasDeviceRight(const IVMSDataDEV* device, int right = DevicePageRules::kRightDevice) const;
    IVMSDataDEV* RowDevice(int row) const;
    IVMSDataDEVSrh* SearchRow(int row) const;
    // False (after the right notice) when the found device is in the list and the operator lacks its right.
    bool SearchRowAllowed(const IVMSDataDEVSrh* found);
    void OpenBrowser(QUrl address);
    // Checked device rows in model order; skipFiltered leaves out rows the text filter hides.
    QList<int> CheckedRows(bool skipFiltered) const;
    bool ConfirmDelete();
    // What an arm or disarm task needs of a checked device.
    struct AlarmTarget
    {
        uint32_t id;
        QString name;
        int type;
        uint64_t ability;
        bool allowed;
    };
    void StartAlarmTask(bool arm);
    int RunAlarmTask(bool arm, const QList<AlarmTarget>& targets);
    void ShowQRDialog(const IVMSDataDEV* device);
    void UpdateSearchCount();
    QString ChooseFile(bool save);

    // Form.
    std::unique_ptr<Ui::devmanagerform> m_form;
    QSplitter* m_SptTopBtm = nullptr;
    QFrame* m_frame2 = nullptr;
    autoFitPushButton* m_BtnAdd = nullptr;
    autoFitPushButton* m_BtnDel = nullptr;
    autoFitPushButton* m_BtnQR = nullptr;
    autoFitPushButton* m_btnUpgrade = nullptr;
    autoFitPushButton* m_btnImport = nullptr;
    autoFitPushButton* m_btnExport = nullptr;
    autoFitPushButton* m_BtnRfresh = nullptr;
    autoFitPushButton* m_btnFilter = nullptr;
    autoFitPushButton* m_BtnRecn = nullptr;
    autoFitPushButton* m_BtnDisc = nullptr;
    autoFitPushButton* m_btnArm = nullptr;
    autoFitPushButton* m_btnDisarm = nullptr;
    autoFitPushButton* m_btnStatus = nullptr;
    QLabel* m_lblSelTotal = nullptr;
    QLineEdit* m_edtDevFilter = nullptr;
    QTableView* m_TblDevTable = nullptr;
    QFrame* m_frmSearch = nullptr;
    autoFitPushButton* m_BtnSearch = nullptr;
    autoFitPushButton* m_BtnAddTo = nullptr;
    autoFitCheckBox* m_chkprotovi = nullptr;
    autoFitCheckBox* m_chkpronvif = nullptr;
    QLabel* m_lblSearchSelTotal = nullptr;
    QLineEdit* m_edtSearchFilter = nullptr;
    QTableView* m_TblSearch = nullptr;
    QPushButton* m_btnCollapse = nullptr;
    bool m_expanded = true;

    DeviceDataModel* m_devModel = nullptr;
    VMSPagedFilterModel* m_devProxy = nullptr;
    VMSTableDevDelegate* m_devDelegate = nullptr;
    ZODUD::TableHeaderView* m_devHeader = nullptr;
    SearchDataModel* m_srhModel = nullptr;
    VMSPagedFilterModel* m_srhProxy = nullptr;
    VMSTableSrhDelegate* m_srhDelegate = nullptr;
    ZODUD::TableHeaderView* m_srhHeader = nullptr;

    std::unique_ptr<CDeviceManager> m_devManager;
    std::unique_ptr<JXCUpdaterManager> m_updater;
    UpgradeDialog* m_upgradeDialog = nullptr;
    PreviewForm* m_preview = nullptr;
    DeviceDetailInfo* m_detail = nullptr;
    QRDialog* m_qrDialog = nullptr;
    TaskRun* m_taskRun = nullptr;
    QTimer* m_searchTimer = nullptr;
    DeviceLanSearch* m_lanSearch = nullptr;
    DeviceFilterDialog* m_filterDialog = nullptr;
    QMenu* m_rowMenu = nullptr;
    QList<DeviceImportRecord> m_importRecords;
    int m_stateFilter = 0;
    // A row's firmware is being sent or prepared (its icons masked, refresh and delete off).
    bool m_upgrading = false;
    JXCServer* m_server = nullptr;
    FileChooser m_fileChooser;
};
