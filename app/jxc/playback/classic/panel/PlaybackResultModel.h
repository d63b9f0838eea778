#pragma once

#include "Plimsa/VMSDataModel.h"

// The record table of one window's found files: number, lock, start and end, size, CUID, resolution,
// encoding, record type and file name. Rows are IJXRFileInfoAV records.
class PlaybackResultModel : public VMSTableDataModel
{
    Q_OBJECT

public:
    enum Column {
        kCheckColumn = 0,
        kNumberColumn = 1,
        kLockColumn = 2,
        kStartColumn = 3,
        kEndColumn = 4,
        kSizeColumn = 5,
        kCuidColumn = 6,
        kResolutionColumn = 7,
        kEncodingColumn = 8,
        kRecordTypeColumn = 9,
        kFileNameColumn = 10,
        kColumnCount = 12
    };

    explicit PlaybackResultModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    // The lock state of a row's file, kept in byte 3 of its information record as the search answered it.
    static bool GetFileLockStatus(const IVMSData* row);
    static void SetFileLockStatus(IVMSData* row, bool locked);
    ~PlaybackResultModel() override;

    void SetPlayingRow(int row) { m_playingRow = row; }
    int PlayingRow() const { return m_playingRow; }
    void SetLockSupported(bool supported) { m_lockSupported = supported; }
    bool IsLockSupported() const { return m_lockSupported; }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetUserData(const QModelIndex& index) const override;

private:
    bool m_lockSupported = false;
    int m_playingRow = -1;
};

// A one-column model of the same family, for trying a list out: every row shows "test".
class PlayListModel : public VMSDataModel
{
    Q_OBJECT

public:
    explicit PlayListModel(QObject* parent = nullptr);
    ~PlayListModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
