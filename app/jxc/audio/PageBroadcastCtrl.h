#pragma once

#include "audio/BroadcastRules.h"

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QModelIndex>

#include <map>
#include <memory>
#include <set>

class BroadcastDelegate;
class BroadcastModel;
class IJXCallback;
class IJXRef;
class IVMSData;
class IVMSDataBC;
class IVMSList;
class QAbstractItemView;
class VMSPagedFilterModel;

namespace Ui {
class PageBroadcastCtrl;
}
namespace ZODUD {
class TableHeaderView;
}

// What the voice broadcast holds.
struct BroadcastListState
{
    bool broadcasting = false;
    bool micMuted = false;
    RefPtr<IVMSList> list;                        // IVMSDataBC rows; row ids are positions 1..n
    std::map<uint32_t, std::set<uint32_t>> index; // record type code -> record ids in the list
};

// Voice broadcast from the PC's microphone to the listed channels at once. Channels ticked in the tree
// are added to the list; while the broadcast runs, added channels join it and removed ones leave it. The
// devices' answers fill the list's status column.
class PageBroadcastCtrl : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // Media library notification of the devices' broadcast results.
    static constexpr uint32_t kBroadcastResult = 6101;
    // The right the operator needs on each device broadcast to.
    static constexpr int kBroadcastRight = 20;
    // Device types the tree leaves out (record and event servers).
    static constexpr int kRecordServerType = 50;
    static constexpr int kEventServerType = 51;

    explicit PageBroadcastCtrl(int id, QWidget* parent = nullptr);
    ~PageBroadcastCtrl() override;

    // Ends a running broadcast; nothing when none runs.
    void StopBroadcast();
    const BroadcastListState& State() const { return m_state; }
    BroadcastModel* Model() const { return m_model; }

    void AddToList(IVMSData* record);
    void RemoveFromList(IVMSData* record);
    int StartBroadcastTo(IVMSDataBC* row);
    int StopBroadcastTo(IVMSData* record);
    void StartBroadcastAll();
    void StopBroadcastAll();
    void LoadDeviceTree();
    void OnDeviceChanged(int operation, IVMSData* record, IVMSData* previous);
    void ReplaceDevice(IVMSData* record, IVMSData* previous);
    void RemoveDeviceRows(IVMSData* device);
    void OnChannelChanged(IVMSData* channel);
    long OnBroadcastNotify(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    // Sets the status and code of the rows of the device at address from the parsed results.
    void ApplyBroadcastResult(const QString& address, const BroadcastResultMap& ipcResults,
                              const BroadcastResultMap& ipsResults);
    void UpdateMuteButton(bool muted);
    void RetranslateTexts();

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

public slots:
    void OnBtnAddClicked();
    void OnBtnDelClicked();
    void OnBtnBcClicked();
    void OnBtnMuteClicked();
    void OnMicValueChanged(int val);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnBcDataFilter(const QString& text);
    void OnResetChecked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SyncMicrophoneVolume();
    void SetupTable();
    void SetupTree();
    // Rows renumbered 1..n, the model reloaded, the checks cleared.
    void Renumber();
    void EndBroadcast();
    void ReloadModel();
    // The row's device record and its broadcast address; false when the record cannot be broadcast to.
    bool BroadcastUrlOf(IVMSData* record, QString* url, QString* key, QString* address) const;

    std::unique_ptr<Ui::PageBroadcastCtrl> m_ui;
    BroadcastModel* m_model = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    BroadcastDelegate* m_delegate = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    BroadcastListState m_state;
    RefPtr<IJXCallback> m_callback;
    bool m_attached = false;
};
