/*
 * Shows the server's devices in a checkable, searchable table and hands back the ticked ones. The
 * constructor wires header, delegate, model and filter proxy together and then loads the list;
 * from there the search text changes only the proxy, while the ticks live in the source model.
 * Header state and counter are recomputed from these two, and confirming gathers the ticked
 * records into m_picked for the caller to read.
 */
#include "group/CreateGroupByDeviceDlg.h"

#include "ui_CreateGroupByDeviceDlg.h"

#include "base/DataServer.h"
#include "base/FixedColumns.h"
#include "group/DevDlgDataModel.h"
#include "group/GroupRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QCoreApplication>

namespace {
constexpr int kCheckWidth = 40;
constexpr int kNameWidth = 120;
constexpr int kTypeWidth = 100;

QString Tr(const char* key)
{
    // The keys are looked up in the "QObject" context, so translations must be filed there.
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CreateGroupByDeviceDlg::CreateGroupByDeviceDlg(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_offered(IVMSList::CreateObject()),
      m_picked(IVMSList::CreateObject()), m_ui(std::make_unique<Ui::CreateGroupByDeviceDlg>())
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    SetTitle(Tr("K0603_CreateGroupByDevice"));
    QTableView* table = m_ui->tableWidgetDevice;

    m_header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({DevDlgDataModel::ColName, DevDlgDataModel::ColType},
                                 DevDlgDataModel::ColCount, false);
    table->setHorizontalHeader(m_header);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            &CreateGroupByDeviceDlg::DevDlgHeaderCheckChange);

    m_delegate = new VMSTableDelegate(table, this);
    table->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &CreateGroupByDeviceDlg::OnsigItemCheckStateChange);

    m_model = new DevDlgDataModel(nullptr, this);
    m_proxy = new VMSPagedFilterModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->SetFilterColumns({DevDlgDataModel::ColName, DevDlgDataModel::ColType});
    connect(m_ui->lineEditSearch, &QLineEdit::textChanged, this, &CreateGroupByDeviceDlg::OnDevDlgFiltering);
    table->setModel(m_proxy);

    table->verticalHeader()->hide();
    m_header->setStretchLastSection(true);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    // Widths and resize modes take effect only after setModel, because the header has no sections
    // before a model is attached.
    table->setColumnWidth(DevDlgDataModel::ColCheck, kCheckWidth);
    table->setColumnWidth(DevDlgDataModel::ColName, kNameWidth);
    table->setColumnWidth(DevDlgDataModel::ColType, kTypeWidth);
    FixedColumns::Apply(table, FixedColumns::Table::GroupDevices);
    m_header->setSectionResizeMode(DevDlgDataModel::ColCheck, QHeaderView::Fixed);

    connect(m_ui->btnConfirm, &QPushButton::clicked, this, &CreateGroupByDeviceDlg::on_btnConfirm_clicked);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &CreateGroupByDeviceDlg::on_btnCancel_clicked);
    resize(kWidth, kHeight);
    UpdateCounter();
    LoadDevices(DataServer(server));
}

// Defaulted here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
CreateGroupByDeviceDlg::~CreateGroupByDeviceDlg() = default;

// Empties model and list first, so a missing server or an empty answer leaves an empty table and
// not the former rows.
void CreateGroupByDeviceDlg::LoadDevices(JXCServer* server)
{
    m_model->Clear(true);
    m_offered->RemoveAll();
    if (server && JXCBatchGetDev(server, m_offered.get()) > 0) {
        // Walks backwards because DelAt moves the later entries down: after deleting entry 2, the
        // old entry 3 sits at 2 and was already examined.
        for (int i = m_offered->GetCount() - 1; i >= 0; --i) {
            const auto* device = dynamic_cast<const IVMSDataDEV*>(m_offered->At(i));
            if (!device || device->GetType() == VMS_DEV_RECORD_SERVER ||
                device->GetType() == VMS_DEV_EVENT_SERVER)
                m_offered->DelAt(i);
        }
        m_model->SetupModelData(m_offered.get());
    }
    UpdateCounter();
}

QString CreateGroupByDeviceDlg::CounterText() const
{
    // The first number is the rows the proxy lets through, the second all loaded rows: 3 matches
    // among 10 devices give 3 and 10.
    return Tr("K0446_TotalSelection").arg(m_proxy->rowCount()).arg(m_model->GetRowCount());
}

void CreateGroupByDeviceDlg::UpdateCounter()
{
    m_ui->labelfilter->setText(CounterText());
}

void CreateGroupByDeviceDlg::OnDevDlgFiltering(const QString& text)
{
    // the expression's case sensitivity governs the proxy's (see VMSPagedFilterModel)
    m_proxy->setFilterRegExp(
        QRegExp(GroupRules::ItemFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    UpdateCounter();
}

void CreateGroupByDeviceDlg::DevDlgHeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
}

void CreateGroupByDeviceDlg::OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index)
{
    // Both counts come from the source model, so the header reflects rows hidden by the search
    // too; which cell changed does not matter.
    m_header->setChecked(
        ZODUD::TableHeaderView::StateFor(m_model->GetDetailCheckedCount(), m_model->GetRowCount()));
}

void CreateGroupByDeviceDlg::on_btnConfirm_clicked()
{
    // m_picked may still hold the result of an earlier confirmation.
    m_picked->RemoveAll();
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        // Reads the ticks from the source model, so a device ticked and then filtered out of view
        // is still picked.
        if (m_model->index(row, DevDlgDataModel::ColCheck).data(kVMSCheckRole).toBool())
            m_picked->Add(m_model->GetRowData(row));
    }
    if (m_picked->GetCount() > 0) {
        accept();
        return;
    }
    // With nothing ticked the dialog stays open.
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K0629_PleaseSelectOneDevice"), 1, "#");
}

void CreateGroupByDeviceDlg::on_btnCancel_clicked()
{
    reject();
}
