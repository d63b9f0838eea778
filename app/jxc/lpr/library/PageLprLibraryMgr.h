#pragma once

#include "lpr/library/LprCUPlateInLib.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/LprLibraryCgiContext.h"
#include "lpr/library/LprPlateEditRequest.h"
#include "lpr/library/PlateFileReader.h"

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class IJXCallback;
class IJXRef;
class IVMSDataIMP;
class IVMSDataDEV;
class IVMSDataPLIB;
class IVMSDataVLM;
class IVMSList;
class LprPLibModel;
class LprVlmDelegate;
class LprVlmModel;
class VMSDelegate;
class VMSPagedFilterModel;
class QModelIndex;
class QAbstractItemView;
namespace ZODUD {
class BusyLoading;
class TableHeaderView;
} // namespace ZODUD
namespace Ui {
class PageLprLibraryMgr;
}

// The plate libraries tab: a device with plate libraries is picked, its libraries show in a tree with their
// plate counts (recorders add, rename and delete them) and the plates of one library in a table, where they
// are added, modified, deleted, cleared when expired, imported from and exported to CSV. Every library and
// plate call runs on the busy runner, one at a time, while a spinner covers the page (or the import dialog).
class PageLprLibraryMgr : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // Table columns and row actions.
    enum Column {
        kCheckColumn = 0,
        kNumberColumn = 1,
        kPlateColumn = 2,
        kOwnerColumn = 3,
        kActionColumn = 7
    };
    enum PlateAction { kModifyPlate = 0, kDeletePlate = 1 };
    // The notifier's levels.
    enum NoticeLevel { kNotice = 0, kWarning = 1 };
    static constexpr int kActionSize = 20;
    static constexpr int kDevicesCategory = 1;
    static constexpr int kLibraryAbility = 22;
    // Asks for a folder to write into (tests answer without a dialog).
    using FolderChooser = std::function<QString(QWidget* parent)>;

    explicit PageLprLibraryMgr(int id, QWidget* parent = nullptr);
    ~PageLprLibraryMgr() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    Ui::PageLprLibraryMgr* GetForm() const { return m_ui; }
    LprPLibModel* GetLibraryModel() const { return m_libraryModel; }
    LprVlmModel* GetPlateModel() const { return m_plateModel; }
    VMSPagedFilterModel* GetPlateFilter() const { return m_plateFilter; }
    VMSDelegate* GetTreeDelegate() const { return m_treeDelegate; }
    LprVlmDelegate* GetTableDelegate() const { return m_tableDelegate; }
    ZODUD::TableHeaderView* GetTableHeader() const { return m_header; }
    // The dialogs while they are open (else null).
    LprCUPlateInLib* GetEditDialog() const { return m_editDialog; }
    LprImportPlate* GetImportDialog() const { return m_importDialog; }
    // A device or plate call is under way.
    bool IsWorking() const { return m_working; }
    static void SetFolderChooser(FolderChooser chooser);

    // Reads a plate file off the GUI thread, the busy spinner covering the import dialog as it does while
    // the rows are sent, then sends its rows to the current library: 0 when the read started, -1 while busy
    // or without the dialog. IsWorking() holds until the rows are sent or the file is refused.
    int ImportPlateFile(const QString& path, QObject* dialog);
    // The checked plates the filter shows, in row order.
    QVector<IVMSDataVLM*> CheckedShownPlates() const;

signals:
    void sigImportDetail(int succ, QVector<IVMSDataIMP*> data);

private:
    // construction
    void SetupTree();
    void SetupTable();
    void SetTexts();
    void ConnectWidgets();

    // devices and libraries
    void LoadDevices();
    void RebuildDeviceBox();
    IVMSDataDEV* SelectedDevice() const;
    void OnDeviceChosen(int index);
    // Busy task: the chosen device's libraries, each with its plate count.
    int LoadDeviceLibraries();
    void OnDeviceLibrariesReturn(int result);
    void ClearDevice();
    IVMSDataPLIB* DeviceNode() const;
    QStringList LibraryNames() const;
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int position);
    void AddLibrary();
    void RenameLibrary(const QString& text, const QModelIndex& index);
    void DeleteLibrary(const QModelIndex& index);
    void ApplyNodeMasks();

    // plates
    void OnLibraryClicked(const QModelIndex& index);
    void OnPlateAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnCheckChanged();
    void OnFilterChanged(const QString& text);
    void AddPlate();
    void DeleteCheckedPlates();
    void DeleteOnePlate(int sourceRow);
    void ClearExpired();
    void StartPlateOperation(bool thenQuery, QWidget* cover = nullptr);
    void OnPlateOperationReturn(int result);
    void RefillTable();
    void ClearTable();
    // No library open: the table cleared, the library's buttons disabled, current the model's mark for it.
    void LeaveLibrary(int current);
    long OnPlateEdit(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    void SendEdit(int mode, const LprPlateEditRequest& request);
    long OnPlateImport(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

    // files
    void OpenImport();
    void OnPlateFileRead(const PlateCsv::ImportRead& read, QWidget* cover);
    void ExportPlates(const QVector<IVMSDataVLM*>& plates);
    void WritePlateTemplate();
    void WriteFile(const QString& name, const QByteArray& text);

    // Runs a device task on the busy runner over cover; answer gets its result on the GUI thread.
    void RunTask(QWidget* cover, std::function<int()> task, std::function<void(int)> answer);
    void Warn(int code);
    void Notify(int level, const char* titleKey, const QString& text);
    bool AskDelete();

    Ui::PageLprLibraryMgr* m_ui;
    LprLibraryCgiContext m_context;
    RefPtr<IJXCallback> m_editListener;
    RefPtr<IJXCallback> m_importListener;
    RefPtr<IVMSList> m_devices;
    LprVlmModel* m_plateModel = nullptr;
    LprPLibModel* m_libraryModel = nullptr;
    VMSPagedFilterModel* m_plateFilter = nullptr;
    VMSDelegate* m_treeDelegate = nullptr;
    LprVlmDelegate* m_tableDelegate = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    RefPtr<IVMSList> m_plates;
    QPointer<LprCUPlateInLib> m_editDialog;
    QPointer<LprImportPlate> m_importDialog;
    QPointer<ZODUD::BusyLoading> m_busy;
    QPointer<ZODUD::BusyLoading> m_readBusy;
    PlateFileReader* m_fileReader = nullptr;
    bool m_working = false;
    // Plates the edit dialog committed while a call was still under way: sent one after another.
    QList<QPair<int, LprPlateEditRequest>> m_pendingEdits;
};
