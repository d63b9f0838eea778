/*
 * Lists the record servers of the local server in a table, ticks the ones that given channel
 * settings record to, and opens the configuration dialog of a server that is online. The
 * constructor builds the table and loads the rows, so SetRecordChannels can be called straight
 * after it. The settings list is kept, because a refresh loads the rows anew and then sets the
 * ticks from it again. Row ticks and the header's check box are kept in step in both directions,
 * through the delegate's and the header's signals.
 */
#include "record/server/RecordServerEdit.h"

#include "ui_RecordServerEdit.h"

#include "base/DataServer.h"
#include "base/DevicesStatusServices.h"
#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "record/server/PageRecordServerConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXPrintf.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/TableHeaderView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

namespace {
constexpr int kRowHeight = 20;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The list is static because the delegate gets a pointer to it that must outlive this call. Other
// columns get null, meaning no button.
const QList<ActionInfo>* ConfigureAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                         const QModelIndex& index)
{
    static const QList<ActionInfo> list = {ActionInfo(
        20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), QString(), -1)};
    return index.column() == RecordServerModel::ColAction ? &list : nullptr;
}
} // namespace

RecordServerModel::RecordServerModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{0, QString()}, {ColName, Tr("K0400_DeviceName")}, {ColAddress, Tr("K0401_AddressMode")}});
}

int RecordServerModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

// A null record or one that is not a device gives an empty value, as do the check box and action
// columns, which have no text.
QVariant RecordServerModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    if (!device)
        return {};
    if (column == ColName)
        return device->GetName();
    if (column == ColAddress)
        return device->GetAddress();
    return {};
}

// The form must be set up before InitDialog, which connects its buttons and fills its table. The
// server pointer is stored as given and goes through DataServer at each use.
RecordServerEdit::RecordServerEdit(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::RecordServerEdit>()), m_server(server)
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    setFixedSize(600, 400);
    SetTitle(Tr("K3737_RecordServer"));
    InitDialog();
    SetButtonTexts();
}

void RecordServerEdit::SetButtonTexts()
{
    m_ui->m_buttonSearch->setText(Tr("K4581_BtnRefresh"));
    m_ui->okButton->setText(Tr("K0009_Save"));
    m_ui->cancelButton->setText(Tr("K0010_Cancel"));
}

// The three objects also have Qt parents; deleting them here takes them off those parents, so they
// are not deleted twice. It happens while the table they serve still exists.
RecordServerEdit::~RecordServerEdit()
{
    delete m_delegate;
    m_delegate = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_header;
    m_header = nullptr;
    m_channels.reset();
}

JXCServer* RecordServerEdit::Server() const
{
    return DataServer(m_server);
}

void RecordServerEdit::InitDialog()
{
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_ui->m_buttonSearch, &QPushButton::clicked, this, &RecordServerEdit::OnUpdateServerList);
    // Creates m_header and m_delegate, so it has to come before the two connections below; the
    // rows are loaded last, into a finished table.
    InitTable();
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            &RecordServerEdit::OnListHeaderCheckChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &RecordServerEdit::OnItemCheckStateChange);
    OnLoadServerList();
}

void RecordServerEdit::InitTable()
{
    QTableView* table = m_ui->m_tableServerList;
    m_header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({RecordServerModel::ColName, RecordServerModel::ColAddress},
                                 RecordServerModel::ColumnCount, false);
    // Installed before the later horizontalHeader() calls, so that they reach this header and not
    // the table's default one.
    table->setHorizontalHeader(m_header);
    m_model = new RecordServerModel(nullptr, this);
    table->horizontalHeader()->setStretchLastSection(true);
    TableLook::ApplyList(table, kRowHeight);
    table->horizontalHeader()->show();
    m_delegate = new RecordServerDelegate(table, this);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &RecordServerEdit::OnActionTriggered);
    m_delegate->SetActionButtonRepo(&ConfigureAction);
    table->setItemDelegate(m_delegate);
    table->setAlternatingRowColors(true);
    // The model must be set before the column widths: the header has no sections to size until a
    // model gives it columns.
    table->setModel(m_model);
    table->show();
    // These three widths add up to 440 pixels in a dialog fixed at 600; the stretched last
    // section, the configure column, takes what the table has left.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 200);
    table->setColumnWidth(2, 200);
    FixedColumns::Apply(table, FixedColumns::Table::RecordServers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

// Clears first, so when the query finds no record server the table stays empty and doesn't show
// the previous rows.
void RecordServerEdit::OnLoadServerList()
{
    m_model->Clear(true);
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    // Asks for devices of the record-server type only; other devices never reach the table.
    JXCQueryDataByObj(Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV, VMS_DEV_RECORD_SERVER, false);
    JXPrintf("%s(%d)----->count = %d\n", "RecordServerEdit::OnLoadServerList", __LINE__, servers->GetCount());
    if (servers->GetCount() == 0)
        return;
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (int i = 0; i < servers->GetCount(); ++i)
        rows->Add(servers->At(i));
    m_model->SetupModelData(rows.get());
}

// Reloads the rows and then applies the kept settings once more. Before the first
// SetRecordChannels there are none, and only the rows are loaded.
void RecordServerEdit::OnUpdateServerList()
{
    OnLoadServerList();
    if (m_channels)
        SetRecordChannels(m_channels.get());
}

// Collects the IDs of the recording devices in a set, then ticks each row whose ID is in it.
// Settings that record to devices 7, 7 and 9 give the set {7, 9} and tick at most two rows. It
// only adds ticks: a row that is already ticked stays so.
int RecordServerEdit::SetRecordChannels(IVMSList* channels)
{
    if (!channels)
        return -1;
    m_channels = RefPtr<IVMSList>::Share(channels);
    QSet<uint32_t> recorders;
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* setting = dynamic_cast<const IVMSDataCHNRec*>(channels->At(i));
        if (!setting)
            continue;
        // A setting may name a device that the server no longer has; it is skipped.
        const RefPtr<IVMSData> device(JXCGetVMSObject(Server(), VMS_OBJ_DEV, setting->GetRecID()));
        if (device)
            recorders.insert(device->GetID());
    }
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (recorders.contains(m_model->GetRowData(row)->GetID()))
            m_model->setData(m_model->index(row, 0), true, kVMSCheckRole);
    }
    // The ticks were set on the model directly, not by a click through the delegate, so the
    // header's check box is brought up to date by hand. The slot ignores its arguments, which is
    // why an invalid index will do.
    OnItemCheckStateChange(m_ui->m_tableServerList, QModelIndex());
    return 0;
}

// Ticks play no part here: unticked rows are appended too. The caller's list is not emptied first,
// so earlier entries stay in front.
int RecordServerEdit::GetServerList(IVMSList* list) const
{
    if (!list)
        return -1;
    for (int row = 0; row < m_model->GetRowCount(); ++row)
        list->Add(m_model->GetRowData(row));
    return 0;
}

void RecordServerEdit::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action == kConfigureAction)
        EditServer(index.row());
}

// Opens the configuration only for an online record server; otherwise the click does nothing. The
// null test stands first because the tests after it use the device.
void RecordServerEdit::EditServer(int row)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(m_model->GetRowData(row));
    // the stored record does not follow the server's state: the device page's answer does
    if (!device || DevicesStatusServices::IsOnline(device) == 0 || device->GetType() != VMS_DEV_RECORD_SERVER)
        return;
    PageRecordServerConfig dialog(this);
    // The server and then the record are set before LoadPages, so the pages load with both known.
    // A record that SetRecordServer refuses shows no dialog.
    dialog.SetServer(Server());
    if (dialog.SetRecordServer(device) != 0)
        return;
    dialog.LoadPages();
    dialog.exec(ZODUD::ShowModalWindow);
}

// Derives the header's state from the counts, for example 2 ticked of 5 rows, so it is right after
// any kind of change.
void RecordServerEdit::OnItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    m_header->setChecked(
        ZODUD::TableHeaderView::StateFor(m_model->GetDetailCheckedCount(), m_model->GetRowCount()));
}

void RecordServerEdit::OnListHeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
}
