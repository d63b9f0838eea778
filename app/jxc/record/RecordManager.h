#pragma once

#include "base/DeviceOnlineSet.h"
#include "base/JXCDispatcher.h"
#include "record/rules/RecordPageRules.h"

#include "JXBase/RefPtr.h"
#include "JXConfig/CJXRecordCfg.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXDevice.h"

#include <QModelIndex>
#include <QSet>

#include <functional>
#include <memory>

class GroupTreeView;
class IVMSData;
class IVMSDataCHNRec;
class IVMSDataDEV;
class IVMSDataGRPItem;
class IVMSList;
struct JXCServer;

namespace Ui {
class RecordManager;
}

// The record configuration page: a channel (or group) chosen in the group tree records on a record server
// (tab 0: stream and weekly schedule per record server) or on its device (tab 1: the weekly schedule the
// device keeps, read from and written to the device). Save writes the shown tab; Copy To writes the shown
// settings to the channels ticked in the copy dialog and reports each channel that failed.
class RecordManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    enum Tab { RecordServerTab = 0, DeviceTab = 1 };

    explicit RecordManager(QWidget* parent = nullptr);
    ~RecordManager() override;

    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // The server this page works on; the application's when none was set.
    void SetServer(JXCServer* server) { m_server = server; }

    Ui::RecordManager* Form() const { return m_ui.get(); }
    // The schedule of the channel last read from its device (lent), or null.
    const CJXAlarmScheduleCfg* LoadedSchedule() const { return m_guard; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void OnRecordSave();
    void OnGroupTreeSelected(QModelIndex index);
    void OnLoadDevice(int index);
    void OnRecordServerRemote();
    void OnRecordServerSelectChanged(int index);
    void OnCopyTo();
    // What a selection's device read brought, shown on the GUI thread.
    void LoadSelectionReturn(int result);
    // The device's answer to a schedule written to it, on the GUI thread.
    void DeviceRecordSaveReturn(int result);

private:
    void InitWidget();
    void Retranslate();
    JXCServer* Server() const;
    void LoadRecordServers();
    void LoadGroupTree();
    // Groups added or changed since the page filled: the tree shows them without their index-0 channels.
    QSet<uint32_t> m_noticedGroups;
    // Shows the tree's rows that the text names (GroupTreeFilter.h).
    void FilterGroupTree(const QString& text);
    // Where the operator stands in the tree: the current group or channel item and the open groups.
    struct TreeSpot
    {
        uint32_t groupId = 0;
        uint32_t itemType = 0;
        uint32_t itemId = 0;
        QSet<uint32_t> expanded;
    };
    static TreeSpot SpotOf(GroupTreeView* tree);
    static void Restore(GroupTreeView* tree, const TreeSpot& spot);
    void FillStreamTypes();
    // The chosen channel: a channel item itself, a group's first channel; lent, or null.
    IVMSDataGRPItem* GetCurrentChannel() const;
    IVMSDataGRPItem* FirstChannelOf(const QModelIndex& groupIndex) const;
    RefPtr<IVMSDataDEV> GetChannelDevice(const IVMSDataGRPItem* channel) const;
    bool HasRight(const IVMSDataGRPItem* channel) const;
    void ShowServerRecord();
    // Loads what the shown tab shows of the channel: its setting for the chosen record server at once (the
    // local server answers from memory), its device schedule behind the spinner (LoadSelectionReturn).
    void LoadSelection(IVMSDataGRPItem* channel);
    void LoadServerRecord(IVMSDataGRPItem* channel);
    // Reads the channel's schedule from its device off the GUI thread; the device editor shows it when read.
    void LoadDeviceRecord(IVMSDataGRPItem* channel);
    void SaveServerRecord(bool notify);
    // 0 when the channel's setting for the record server was written (or nothing needed writing).
    int SaveChannelToServer(IVMSDataGRPItem* channel, uint32_t serverId);
    // A new setting of the channel for the record server, filled from the channel, the lists and the editor.
    RefPtr<IVMSDataCHNRec> BuildChannelRecord(uint32_t serverId, IVMSDataGRPItem* channel);
    void FillChannelRecord(IVMSDataCHNRec* record, IVMSDataGRPItem* channel);
    // The chosen record server: false (after its notice) when it is known and offline.
    bool ChosenServerReachable(uint32_t serverId, bool* anyServer) const;
    void SaveDeviceRecord();
    RecordPageRules::DeviceSaveFacts SaveFacts(const IVMSDataGRPItem* channel,
                                               const IVMSDataDEV* device) const;
    void CopyServerSettings();
    // Copies to every chosen channel its device allows and the operator may change (write gives true when
    // written and shows its own failure notice), then the summary notices.
    void CopyToChannels(IVMSList* chosen, const std::function<bool(IVMSDataGRPItem*)>& write);

    std::unique_ptr<Ui::RecordManager> m_ui;
    // what the device last answered; m_guard points into it
    std::shared_ptr<CJXRecordCfg> m_recordCfg;
    quint64 m_deviceRequest = 0;
    struct PendingRead
    {
        std::shared_ptr<CJXRecordCfg> config;
        quint64 request = 0;
        uint32_t deviceId = 0;
        int channel = -1;
    };
    PendingRead m_pendingRead;
    CJXAlarmScheduleCfg* m_guard = nullptr;
    JXCServer* m_server = nullptr;
    RecordPageRules::LoadedChannel m_loaded;
    RefPtr<IVMSDataCHNRec> m_serverRecord;
    RefPtr<IVMSDataCHNRec> m_deviceRecord;
    DeviceOnlineSet m_online;
};
