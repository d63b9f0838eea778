#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QByteArray>
#include <QModelIndex>

#include <functional>
#include <memory>
#include <vector>

class CJXString;
struct JXCServer;
class DownloadRecManager;
class IJXFSSearchParam;
class IJXRFileInfoAV;
class IVMSData;
class IVMSList;
class QAbstractItemView;
class QTableView;
class VMRBlockModel;
class VMRChnModel;
class VMRDiskModel;
class VMRDiskStatusModel;
class VMRRecordFileModel;
class VMRStreamModel;
class VMSDataModel;
class VMSTableDelegate;

namespace ZODUD {
class TableHeaderView;
}

namespace Ui {
class PageRecordServerConfig;
}

// The remote configuration of one record server: its disks (and their formatting), recorded channels and
// their streams, disk states and storage blocks, and its record files, which are searched, played in the
// local player and downloaded. Every request goes through the record-server library, addressed by the
// server's URL that the client library gives.
class PageRecordServerConfig : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Row { RowDisks = 0, RowChannels = 1, RowDiskStatus = 2, RowFiles = 3 };
    // What a refresh reads from the record server.
    enum RefreshPart : unsigned {
        RefreshDiskPart = 0x1,
        RefreshChannelPart = 0x2,
        RefreshCuidPart = 0x4,
        RefreshAll = 0x7,
    };
    static constexpr int kRecordRight = 8;
    static constexpr int kSearchDays = 10;

    explicit PageRecordServerConfig(QWidget* parent = nullptr);
    ~PageRecordServerConfig() override;

    // -1 for a null record, -4 for a record that is not a device; 0 when kept.
    int SetRecordServer(IVMSData* device);
    int SetDevice(IVMSData* device) { return SetRecordServer(device); }
    void LoadPages();
    int GetServerUrl(CJXString& url) const;
    // The local server asked for the record server's address (default: the application's).
    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* Server() const;

    Ui::PageRecordServerConfig* Form() const { return m_ui.get(); }
    VMRDiskModel* DiskModel() const { return m_diskModel; }
    VMRChnModel* ChannelModel() const { return m_chnModel; }
    VMRStreamModel* StreamModel() const { return m_streamModel; }
    VMRDiskStatusModel* DiskStatusModel() const { return m_diskStatusModel; }
    VMRBlockModel* BlockModel() const { return m_blockModel; }
    VMRRecordFileModel* FileModel() const { return m_fileModel; }
    VMSTableDelegate* Delegate(QTableView* view) const;
    ZODUD::TableHeaderView* Header(QTableView* view) const;

    // The search parameters as the sub-page shows them.
    void FillSearchParam(IJXFSSearchParam* param) const;

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

public slots:
    void OnGetBlockInfoReturn(int code);
    void OnSearchReturn(int code);
    void OnFormatReturn(int code);
    void OnDiskFormat();
    void OnDiskRefresh();
    void OnRecordFileSearch();
    void OnChnRefresh();
    void OnDiskStatusRefresh();
    void OnBlockRefresh();
    void OnPlayback(int row);
    void OnDownload(int row);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnDiskHeaderCheckChange(bool check);
    void OnChnHeaderCheckChange(bool check);
    void OnStreamHeaderCheckChange(bool check);
    void OnDiskStatusHeaderCheckChange(bool check);
    void OnBlockHeaderCheckChange(bool check);
    void OnFileHeaderCheckChange(bool check);

private:
    struct Table;
    struct Fetched;
    void SetTexts();
    void SetupTable(Table& table);
    // Each asks the record server behind the busy overlay; the tables change when it answers.
    void RefreshDisks();
    void RefreshChannels();
    void RefreshCuidList();
    // The parts asked at once, in one task; then runs after the tables changed.
    void Refresh(unsigned parts, std::function<void()> then = {});
    void ApplyRefresh(const Fetched& fetched);
    void ShowChannelStreams(int row);
    void FormatOneDisk(int row);
    void FetchBlocks(int row);
    void ShowDiskState(VMSDataModel* model, int row);
    // The format requests of the disks on the busy runner; the answer comes to OnFormatReturn.
    void StartFormat(const std::vector<uint32_t>& disks);
    // One format request for a disk number (on the runner's thread); the record server's answer.
    static int FormatDisk(const QByteArray& url, uint32_t disk);
    bool MayFormat();
    // The client's channel a record-server file belongs to (by its CUID), 0 when none.
    uint32_t ChannelOfFile(const IJXRFileInfoAV& file) const;
    // Right 13 on the file's channel; refused: the failure notice.
    bool MayDownload(const IJXRFileInfoAV& file) const;

    std::unique_ptr<Ui::PageRecordServerConfig> m_ui;
    std::vector<std::unique_ptr<Table>> m_tables;
    VMRDiskModel* m_diskModel = nullptr;
    VMRChnModel* m_chnModel = nullptr;
    VMRStreamModel* m_streamModel = nullptr;
    VMRDiskStatusModel* m_diskStatusModel = nullptr;
    VMRBlockModel* m_blockModel = nullptr;
    VMRRecordFileModel* m_fileModel = nullptr;

    JXCServer* m_server = nullptr;
    RefPtr<IVMSData> m_device;
    int m_blockDiskRow = -1;
    int m_streamChnRow = -1;
    RefPtr<IVMSList> m_blockList;
    RefPtr<IVMSList> m_fileList;
    DownloadRecManager* m_downloader = nullptr;

    // The disk and row of the blocks read last.
    uint32_t m_pendingBlockDisk = 0;
    int m_pendingBlockRow = -1;
};
