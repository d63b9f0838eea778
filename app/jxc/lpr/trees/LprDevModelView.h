#pragma once

#include <QList>
#include <QTreeView>

class IVMSDataDEV;
class QStandardItemModel;

// A check tree of one device and its video channels with their online icons; the record pages choose the
// channels of a search with it.
class LprDevModelView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int kOnlineStatus = 2;
    static constexpr int kValueRole = Qt::UserRole + 1;

    explicit LprDevModelView(QWidget* parent = nullptr);

    void SetDevice(IVMSDataDEV* device);
    // 0 and the ticked channels' indices in order; -1 without a device item.
    int GetCheckedChannels(int& deviceId, QList<int>& channels) const;
    void UpdateChannelStatus(int deviceId, int channelIndex, int status);
    // Ticks the channels with these indices (their device item follows).
    void CheckChannels(const QList<int>& channels);
    QStandardItemModel* GetModel() const { return m_model; }

private:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

    int m_deviceId = -1;
    QStandardItemModel* m_model;
};
