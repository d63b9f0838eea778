#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QModelIndex>
#include <QTableView>

#include <memory>

class IVMSList;
class QAbstractItemView;
class QTableView;
struct JXCServer;

namespace ZODUD {
class TableHeaderView;
}

namespace Ui {
class RecordServerEdit;
}

// One row per record server (device type 50): check box, name and address; the configure icon of the last
// column opens the record-server dialog for an online server.
class RecordServerModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColName = 1, ColAddress = 2, ColAction = 3, ColumnCount = 4 };
    explicit RecordServerModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class RecordServerDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    RecordServerDelegate(QTableView* view, QObject* parent = nullptr) : VMSTableDelegate(view, parent) {}
};

// The record servers the local server knows, in a check-box table; marks those that given channel record
// settings record to. Writes nothing anywhere.
class RecordServerEdit : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kConfigureAction = 0;

    explicit RecordServerEdit(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~RecordServerEdit() override;

    // Marks the servers the settings (IVMSDataCHNRec) record to; -1 without a list.
    int SetRecordChannels(IVMSList* channels);
    // Appends every row's record in row order; -1 without a list.
    int GetServerList(IVMSList* list) const;

    Ui::RecordServerEdit* Form() const { return m_ui.get(); }
    RecordServerModel* Model() const { return m_model; }
    ZODUD::TableHeaderView* Header() const { return m_header; }
    RecordServerDelegate* Delegate() const { return m_delegate; }

public slots:
    void OnLoadServerList();
    void OnUpdateServerList();
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnListHeaderCheckChange(bool checked);

private:
    void InitDialog();
    void InitTable();
    void SetButtonTexts();
    void EditServer(int row);
    JXCServer* Server() const;

    std::unique_ptr<Ui::RecordServerEdit> m_ui;
    JXCServer* m_server;
    RefPtr<IVMSList> m_channels;
    ZODUD::TableHeaderView* m_header = nullptr;
    RecordServerModel* m_model = nullptr;
    RecordServerDelegate* m_delegate = nullptr;
};
