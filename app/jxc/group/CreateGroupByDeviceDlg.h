#pragma once

#include "Plimsa/FrameLessDialog.h"

#include "JXBase/RefPtr.h"

#include <memory>

class DevDlgDataModel;
class IVMSList;
class QAbstractItemView;
class VMSPagedFilterModel;
class VMSTableDelegate;
struct JXCServer;

namespace Ui {
class CreateGroupByDeviceDlg;
}
namespace ZODUD {
class TableHeaderView;
}

// Picks the devices to make groups of: a filterable table of every device but record and event servers.
class CreateGroupByDeviceDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 480;

    // Loads the devices of the server (the application's when none is given).
    explicit CreateGroupByDeviceDlg(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~CreateGroupByDeviceDlg() override;

    // The ticked devices in the model's row order (valid after the dialog was accepted).
    IVMSList* GetSelectedDevices() const { return m_picked.get(); }
    DevDlgDataModel* GetModel() const { return m_model; }
    VMSPagedFilterModel* GetProxy() const { return m_proxy; }
    QString CounterText() const;

public slots:
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();
    void OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnDevDlgFiltering(const QString& text);
    void DevDlgHeaderCheckChange(bool checked);

private:
    void LoadDevices(JXCServer* server);
    void UpdateCounter();

    RefPtr<IVMSList> m_offered;
    RefPtr<IVMSList> m_picked;
    std::unique_ptr<Ui::CreateGroupByDeviceDlg> m_ui;
    ZODUD::TableHeaderView* m_header;
    VMSTableDelegate* m_delegate;
    DevDlgDataModel* m_model;
    VMSPagedFilterModel* m_proxy;
};
