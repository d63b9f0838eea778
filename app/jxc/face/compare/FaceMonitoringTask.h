#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "base/JXCDispatcher.h"

#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QMap>
#include <QModelIndex>

#include <functional>
#include <memory>

class DeviceChanWidget;
class IVMSDataDEV;
class MonitoringTaskDelegate;
class MonitoringTaskModel;
class QAbstractItemView;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
namespace ZODUD {
class TableHeaderView;
}

// The face comparison tasks of one video channel: add, modify, delete, enable or disable them and copy them
// to other channels of the device. Device calls run on the thread pool, a session each.
class FaceMonitoringTask : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit FaceMonitoringTask(QWidget* parent = nullptr);
    ~FaceMonitoringTask() override;

    int OnDataResetEvent(VMSAppEvent* event) override;

    MonitoringTaskModel* Model() const { return m_model; }
    DeviceChanWidget* DeviceTree() const { return m_deviceTree; }
    int LoadedChannel() const { return m_channel; }
    bool IsLoading() const { return m_pending > 0; }

public slots:
    void on_btnShowOrHide();
    void OnEnableStatusChanged(const QModelIndex& index);
    void on_treeViewDoubleClicked(const QModelIndex& index);
    // The paging bar stays hidden: every task of the channel is in the one table.
    void on_btnPrePage_clicked();
    void on_btnNextPage_clicked();
    void on_lineEdit_PageNum_returnPressed();
    void on_cbBox_perpageNum_currentIndexChanged(int index);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnHeaderCheckChange(bool checked);
    void OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();
    void on_btnCopyTo_clicked();

signals:
    // A load or a device call has been answered.
    void sigLoaded();

private:
    struct Load;
    // A double click empties the table before its load; the reload after an add keeps the rows shown.
    enum LoadKind { kReload, kTableEmptied };

    // Starts reading the channel's tasks on the busy runner: 0, or -1 when the index is not an online
    // video channel of a device the operator may manage (or the page is busy).
    int LoadTasks(const QModelIndex& index, LoadKind kind = kReload);
    // The runner's answer: shows the pending load that was read. A failure changes nothing, but a table
    // emptied for the load forgets the channel it no longer shows.
    void LoadTasksReturn(int result);
    void Forget();
    void ModifyTask(int row);
    void DeleteTask(int row);
    void RunOnDevice(std::function<int(JXCGIHANDLE)> calls, std::function<void(int)> answer);
    void UpdateButtons();
    // The paging bar under the table (hidden).
    QWidget* BuildPagingBar(QWidget* parent);

    DeviceChanWidget* m_deviceTree = nullptr;
    MonitoringTaskModel* m_model = nullptr;
    MonitoringTaskDelegate* m_delegate = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    QWidget* m_left = nullptr;
    QToolButton* m_showOrHide = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copy = nullptr;
    QTableView* m_table = nullptr;

    int m_channel = -1;
    RefPtr<IVMSDataDEV> m_device;
    CJXString m_cgiUrl;
    QString m_deviceName;
    QMap<int32_t, QString> m_lists;
    std::shared_ptr<Load> m_pendingLoad;
    int m_pending = 0;
};
