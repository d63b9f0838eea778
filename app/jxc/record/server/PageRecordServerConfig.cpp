/*
 * Runs a record server's configuration dialog, whose six tables are built by one shared routine.
 * SetRecordServer has to come before LoadPages, because the first refresh needs the device to find
 * the server's address. Refreshes, formats and block queries pass through BusyLoading::Run in two
 * steps: the first function works on copied values and talks to the server, the second puts the
 * result into the models and widgets. A format ends in another refresh. The rows remembered for
 * streams and blocks let their refresh buttons ask again for what is shown.
 */
#include "record/server/PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "base/DataServer.h"
#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "record/server/PageRecordServerDiskStatus.h"
#include "record/server/VMRDelegates.h"
#include "record/server/VMRModels.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXString.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "JXSRecord/JXSRecord.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>

namespace {
constexpr int kTimeoutMs = kJXSRTimeoutMs;
constexpr int kRowHeight = 20;
constexpr char kCuidEditStyle[] =
    "margin: 2px 0; border: none; min-height: 26px; max-height: 32px; height: 26px;";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The disk number of the row's disk record; false when the row holds none (a disk may be number 0).
bool DiskNumberOf(VMSDataModel* model, int row, uint32_t* disk)
{
    IVMSData* record = model ? model->GetRowData(row) : nullptr;
    if (!record)
        return false;
    *disk = record->GetID();
    return true;
}
} // namespace

// One table of the dialog: its view, header, model and delegate, and what the table of six says of it.
struct PageRecordServerConfig::Table
{
    QTableView* view = nullptr;
    VMSDataModel* model = nullptr;
    VMSTableDelegate* delegate = nullptr;
    // Null until SetupTable makes it; LoadPages connects it to onHeader afterwards.
    ZODUD::TableHeaderView* header = nullptr;
    std::set<int> unsorted;
    int columns = 0;
    // Null for the stream table, which then gets neither action buttons nor a connection to
    // OnActionTriggered.
    VMSDelegate::ActionRepo actions;
    std::vector<std::pair<int, int>> widths;
    void (PageRecordServerConfig::*onHeader)(bool) = nullptr;
};

PageRecordServerConfig::PageRecordServerConfig(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_ui(std::make_unique<Ui::PageRecordServerConfig>()), m_blockList(IVMSList::CreateObject())
{
    m_ui->setupUi(GetMainWidget());
    setObjectName(QStringLiteral("RecordServerConfig"));
    SetDefaultButton(NoButton);
    // resizable first: making a form resizable drops its limits
    SetResizable(true);
    setMinimumSize(1024, 600);
    resize(1048, 678);
    m_ui->m_listWidget->setFixedWidth(180);
    m_ui->m_listWidget->setIconSize(QSize(30, 30));
    // A combo box has a line edit only while it is editable, hence the test.
    if (QLineEdit* edit = m_ui->m_cmb_cuid->lineEdit())
        edit->setStyleSheet(QString::fromLatin1(kCuidEditStyle));
}

PageRecordServerConfig::~PageRecordServerConfig() = default;

// Returns 0 when the device is taken, -1 for null and -4 for an object of another type; a refused
// call leaves the device and title as they were. Without a device GetServerUrl fails and each
// refresh ends before it asks anything.
int PageRecordServerConfig::SetRecordServer(IVMSData* device)
{
    if (!device)
        return -1;
    if (device->GetObjectID() != VMS_OBJ_DEV)
        return -4;
    m_device = RefPtr<IVMSData>::Share(device);
    const auto* record = dynamic_cast<const IVMSDataDEV*>(device);
    SetTitle(Tr("K3737_RecordServer") + QStringLiteral(" : ") + (record ? record->GetAddress() : QString()));
    return 0;
}

JXCServer* PageRecordServerConfig::Server() const
{
    return DataServer(m_server);
}

// Returns 0 only when the address was found: -1 stands for a missing server or device, other codes
// come from the library. Callers compare with 0 and do not look at the code further.
int PageRecordServerConfig::GetServerUrl(CJXString& url) const
{
    JXCServer* server = Server();
    if (!server || !m_device)
        return -1;
    return JXCRECGetDeviceURL(server, m_device->GetID(), url);
}

void PageRecordServerConfig::SetTexts()
{
    Ui::PageRecordServerConfig& ui = *m_ui;
    ui.m_button_format->setText(Tr("K3718_Format"));
    ui.m_button_refresh->setText(Tr("K0414_Refresh"));
    ui.m_lbl_chn_status->setText(Tr("K3722_RecordChnList"));
    ui.m_button_chn_refresh->setText(Tr("K0414_Refresh"));
    ui.m_lbl_stream_status->clear();
    ui.m_lbl_diskstatus->setText(Tr("K3713_DiskStatus"));
    ui.m_btn_diskstatus_refresh->setText(Tr("K0414_Refresh"));
    ui.m_lbl_block_status->setText(Tr("K3724_BlockStatus"));
    ui.m_btn_block_refresh->setText(Tr("K0414_Refresh"));
    ui.m_lbl_starttime->setText(Tr("K3703_StartTime"));
    ui.m_lbl_endtime->setText(Tr("K3704_EndTime"));
    ui.m_lbl_streamtype->setText(Tr("K0637_StreamType"));
    ui.m_button_search->setText(Tr("K0020_Search"));
    ui.m_lbl_tip->setText(Tr("K3739_CUIDTip"));
}

// Builds the dialog's contents in a fixed order: the models first, then the tables that show them,
// then the connections, which need the headers made by SetupTable, and last the first refresh,
// which fills the models.
void PageRecordServerConfig::LoadPages()
{
    Ui::PageRecordServerConfig& ui = *m_ui;
    SetTexts();
    const struct
    {
        const char* icon;
        const char* key;
    } rows[] = {{"diskcfg.png", "K3719_DiskInit"},
                {"chnmng.png", "K3720_ChnManage"},
                {"diskstatus.png", "K3713_DiskStatus"},
                {"filesearch.png", "K3721_RecordSearch"}};
    // Bounded by both the form's list and the four entries above, so a form with fewer rows does
    // not lead to a null item.
    for (int row = 0; row < ui.m_listWidget->count() && row < 4; ++row) {
        QListWidgetItem* item = ui.m_listWidget->item(row);
        item->setIcon(
            DAVIrovude::getIcon(QStringLiteral("remotecfg"), QString::fromLatin1(rows[row].icon), 30, 30));
        item->setText(Tr(rows[row].key));
        item->setToolTip(Tr(rows[row].key));
    }
    ui.m_listWidget->setCurrentRow(RowDisks);
    const QDateTime now = QDateTime::currentDateTime();
    // The search range reaches kSearchDays back and equally far ahead of the present moment.
    ui.m_dateTimeEdit_stime->setDateTime(now.addDays(-kSearchDays));
    ui.m_dateTimeEdit_etime->setDateTime(now.addDays(kSearchDays));

    // Stays off until a disk is ticked; OnItemCheckStateChange switches it from then on.
    ui.m_button_format->setEnabled(false);
    m_diskModel = new VMRDiskModel(nullptr, this);
    m_chnModel = new VMRChnModel(nullptr, this);
    m_streamModel = new VMRStreamModel(nullptr, this);
    m_diskStatusModel = new VMRDiskStatusModel(nullptr, this);
    m_blockModel = new VMRBlockModel(nullptr, this);
    m_fileModel = new VMRRecordFileModel(nullptr, this);
    // Describes one table, sets it up and keeps it in m_tables, where Header and Delegate look it
    // up by its view. A new table needs only one more call here, since the loop below connects its
    // signals. The width pairs are column and pixels.
    const auto add = [this](QTableView* view, VMSDataModel* model, VMSTableDelegate* delegate,
                            std::set<int> unsorted, int columns, VMSDelegate::ActionRepo actions,
                            std::vector<std::pair<int, int>> widths,
                            void (PageRecordServerConfig::*onHeader)(bool)) {
        auto table = std::make_unique<Table>();
        table->view = view;
        table->model = model;
        table->delegate = delegate;
        table->unsorted = std::move(unsorted);
        table->columns = columns;
        table->actions = std::move(actions);
        table->widths = std::move(widths);
        table->onHeader = onHeader;
        SetupTable(*table);
        m_tables.push_back(std::move(table));
    };
    add(ui.m_table_vmr_disk, m_diskModel, new VMRDiskDelegate(ui.m_table_vmr_disk, this), {0, 4}, 5,
        VMRActions::Disks(), {{0, 40}, {1, 120}, {2, 120}, {3, 200}},
        &PageRecordServerConfig::OnDiskHeaderCheckChange);
    add(ui.m_table_channel, m_chnModel, new VMRChnDelegate(ui.m_table_channel, this), {4}, 8,
        VMRActions::Channels(), {{0, 50}, {2, 150}, {3, 150}, {6, 120}},
        &PageRecordServerConfig::OnChnHeaderCheckChange);
    add(ui.m_table_stream, m_streamModel, new VMRStreamDelegate(ui.m_table_stream, this), {9}, 10, nullptr,
        {{0, 40}, {1, 50}, {2, 80}, {5, 80}, {7, 80}, {8, 120}},
        &PageRecordServerConfig::OnStreamHeaderCheckChange);
    add(ui.m_table_disk_status, m_diskStatusModel, new VMRDiskStatusDelegate(ui.m_table_disk_status, this),
        {5}, 8, VMRActions::DiskStates(), {{0, 40}, {1, 80}, {2, 100}, {6, 120}, {7, 150}},
        &PageRecordServerConfig::OnDiskStatusHeaderCheckChange);
    add(ui.m_table_block_status, m_blockModel, new VMRBlockDelegate(ui.m_table_block_status, this), {7}, 14,
        VMRActions::Blocks(),
        {{0, 40}, {1, 60}, {2, 60}, {4, 120}, {5, 60}, {6, 60}, {8, 150}, {9, 150}, {10, 60}},
        &PageRecordServerConfig::OnBlockHeaderCheckChange);
    add(ui.m_table_record_files, m_fileModel, new VMRRecordFileDelegate(ui.m_table_record_files, this), {8},
        12, VMRActions::Files(),
        {{0, 40}, {1, 50}, {2, 160}, {3, 160}, {4, 130}, {5, 100}, {6, 100}, {7, 80}, {8, 50}, {10, 300}},
        &PageRecordServerConfig::OnFileHeaderCheckChange);
    // Has to follow the add calls: a view ignores the hiding of a column its header does not have
    // yet, and the columns come with the model.
    ui.m_table_block_status->setColumnHidden(VMRBlockModel::ColOperation, true);
    const std::pair<QTableView*, FixedColumns::Table> fixed[] = {
        {ui.m_table_vmr_disk, FixedColumns::Table::RecordServerDisks},
        {ui.m_table_channel, FixedColumns::Table::RecordServerChannels},
        {ui.m_table_stream, FixedColumns::Table::RecordServerStreams},
        {ui.m_table_disk_status, FixedColumns::Table::RecordServerDiskStates},
        {ui.m_table_block_status, FixedColumns::Table::RecordServerBlocks},
        {ui.m_table_record_files, FixedColumns::Table::RecordServerFiles}};
    for (const auto& table : fixed)
        FixedColumns::Apply(table.first, table.second);

    connect(ui.m_button_format, &QPushButton::clicked, this, &PageRecordServerConfig::OnDiskFormat);
    connect(ui.m_button_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnDiskRefresh);
    connect(ui.m_button_search, &QPushButton::clicked, this, &PageRecordServerConfig::OnRecordFileSearch);
    connect(ui.m_button_chn_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnChnRefresh);
    connect(ui.m_btn_diskstatus_refresh, &QPushButton::clicked, this,
            &PageRecordServerConfig::OnDiskStatusRefresh);
    connect(ui.m_btn_block_refresh, &QPushButton::clicked, this, &PageRecordServerConfig::OnBlockRefresh);
    // Each table reports its ticks and its header box, but only those with an action set report
    // button clicks. OnActionTriggered and OnItemCheckStateChange serve several tables and tell
    // them apart by the view they are given.
    for (const auto& table : m_tables) {
        if (table->actions)
            connect(table->delegate, &VMSDelegate::SignalActionTriggered, this,
                    &PageRecordServerConfig::OnActionTriggered);
        connect(table->delegate, &VMSDelegate::SignalItemCheckStateChange, this,
                &PageRecordServerConfig::OnItemCheckStateChange);
        connect(table->header, &ZODUD::TableHeaderView::checkStausChange, this, table->onHeader);
    }

    Refresh(RefreshAll);
    ui.m_cmb_stream->clear();
    ui.m_cmb_stream->addItem(Tr("K0435_MainStream"), 0);
    ui.m_cmb_stream->addItem(Tr("K0436_SubStream"), 1);
    ui.m_cmb_stream->setCurrentIndex(0);
}

// Joins header, delegate and model to the view. The order matters twice: the header is replaced
// before anything is set through horizontalHeader(), as those settings would be lost with the old
// one, and the model is set before the widths and the resize mode, as the header has no columns
// without it.
void PageRecordServerConfig::SetupTable(Table& table)
{
    QTableView* view = table.view;
    table.header = new ZODUD::TableHeaderView(0, Qt::Horizontal, view);
    table.header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table.header->setSortableColumns(table.unsorted, table.columns, true);
    view->setHorizontalHeader(table.header);
    view->horizontalHeader()->setStretchLastSection(true);
    TableLook::ApplyList(view, kRowHeight);
    view->horizontalHeader()->show();
    if (table.actions)
        table.delegate->SetActionButtonRepo(table.actions);
    view->setItemDelegate(table.delegate);
    view->setAlternatingRowColors(true);
    view->setModel(table.model);
    view->show();
    for (const auto& width : table.widths)
        view->setColumnWidth(width.first, width.second);
    // Column 0 keeps its width and cannot be dragged; the last column takes up the space left
    // over.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

VMSTableDelegate* PageRecordServerConfig::Delegate(QTableView* view) const
{
    for (const auto& table : m_tables) {
        if (table->view == view)
            return table->delegate;
    }
    return nullptr;
}

// Returns null for a view that is not in m_tables, which is the case for each view until LoadPages
// has added it.
ZODUD::TableHeaderView* PageRecordServerConfig::Header(QTableView* view) const
{
    for (const auto& table : m_tables) {
        if (table->view == view)
            return table->header;
    }
    return nullptr;
}

// ---- Disks, channels, CUIDs -------------------------------------------------------------------------------

// What one refresh brought back: the lists of the parts asked (null when the server gave none).
struct PageRecordServerConfig::Fetched
{
    // Kept beside the lists so that ApplyRefresh can tell a part that was not asked for from one
    // the server gave no list for.
    unsigned parts = 0;
    RefPtr<IVMSList> disks;
    RefPtr<IVMSList> channels;
    RefPtr<IVMSList> cuids;
};

void PageRecordServerConfig::RefreshDisks()
{
    Refresh(RefreshDiskPart);
}

void PageRecordServerConfig::RefreshChannels()
{
    Refresh(RefreshChannelPart);
}

void PageRecordServerConfig::RefreshCuidList()
{
    Refresh(RefreshCuidPart);
}

// Asks the server for the parts in the mask, shows what came back and then calls `then`. When the
// address cannot be found nothing runs, `then` included, and the tables keep their rows.
void PageRecordServerConfig::Refresh(unsigned parts, std::function<void()> then)
{
    CJXString url;
    if (GetServerUrl(url) != 0)
        return;
    // The query function gets its own copy of the address, because url is gone once this function
    // returns.
    const QByteArray address(url.c_str());
    // each query may wait out its time-out: the dialog stays drawn and the spinner tells the operator
    ZODUD::BusyLoading::Run<Fetched>(
        this,
        [address, parts]() {
            // No widget or model is touched in this function; the lists go back in Fetched and are
            // shown by the second one.
            Fetched fetched;
            fetched.parts = parts;
            int rc = 0;
            const auto ask = [&](unsigned part, int (*query)(const char*, int, IVMSList**, int),
                                 RefPtr<IVMSList>& into) {
                // a server that let one query time out is not made to keep the operator waiting again
                if (!(parts & part) || rc == ZOZ_ERR_TIMEOUT)
                    return;
                IVMSList* list = nullptr;
                // The code is shared by the three calls below. If the disk query times out,
                // channels and CUIDs are not asked for; after any other error the next query still
                // runs.
                rc = query(address.constData(), 0, &list, kTimeoutMs);
                into = RefPtr<IVMSList>(list);
                if (!list)
                    VMSDBG_Printf_f(0x1, 3, "PageRecordServerConfig::Refresh", "no list: %d", rc);
            };
            ask(RefreshDiskPart, &JXSRGetDiskInfo, fetched.disks);
            ask(RefreshChannelPart, &JXSRGetChanInfo, fetched.channels);
            ask(RefreshCuidPart, &JXSRGetCUIDInfo, fetched.cuids);
            return fetched;
        },
        [this, then](Fetched fetched) {
            // The new rows are in place before `then` runs, which OnChnRefresh relies on to read
            // the channel's streams from the refreshed model.
            ApplyRefresh(fetched);
            if (then)
                then();
        });
}

// A null disk or channel list leaves the old rows standing, so a failed query does not empty those
// tables. The CUID box goes by the parts asked for instead and is emptied as soon as it was among
// them.
void PageRecordServerConfig::ApplyRefresh(const Fetched& fetched)
{
    if (fetched.disks) {
        m_diskModel->Clear(true);
        m_diskModel->SetupModelData(fetched.disks.get());
        // The disk table and the disk state table are two views of one list, so they are replaced
        // together.
        m_diskStatusModel->Clear(true);
        m_diskStatusModel->SetupModelData(fetched.disks.get());
        // The new rows bring their own ticks, so the header box and the format button are worked
        // out again.
        OnItemCheckStateChange(m_ui->m_table_vmr_disk, QModelIndex());
    }
    if (fetched.channels) {
        m_chnModel->Clear(true);
        m_chnModel->SetupModelData(fetched.channels.get());
    }
    if (fetched.parts & RefreshCuidPart) {
        // the URL was known: the box is emptied even when the server gave no list
        m_ui->m_cmb_cuid->clear();
        // The list is tested in the loop condition, so without one the box just stays empty;
        // entries that are not text are skipped.
        for (int i = 0; fetched.cuids && i < fetched.cuids->GetCount(); ++i) {
            if (const auto* text = dynamic_cast<const IVMSText*>(fetched.cuids->At(i)))
                m_ui->m_cmb_cuid->addItem(QString::fromUtf8(text->GetText()));
        }
    }
}

void PageRecordServerConfig::OnDiskRefresh()
{
    RefreshDisks();
}

// Does the same as the refresh of the disk page, as one disk query feeds both tables.
void PageRecordServerConfig::OnDiskStatusRefresh()
{
    RefreshDisks();
}

void PageRecordServerConfig::OnChnRefresh()
{
    Refresh(RefreshChannelPart | RefreshCuidPart, [this] {
        // What is remembered is a row number, not a CUID: the streams shown are those of the
        // channel in that row after the refresh. A negative row means no channel was opened yet.
        if (m_streamChnRow >= 0)
            ShowChannelStreams(m_streamChnRow);
    });
}

// Shows the streams the channel record already carries, without asking the server. A row without a
// channel, or a channel without streams, leaves the stream table, its label and the remembered row
// alone.
void PageRecordServerConfig::ShowChannelStreams(int row)
{
    const auto* channel = dynamic_cast<const IJXRChanInfo*>(m_chnModel->GetRowData(row));
    if (!channel || channel->GetStreamNum() <= 0)
        return;
    RefPtr<IVMSList> streams(IVMSList::CreateObject());
    // Only the streams 0 and 1 are looked at, and a missing one is left out, so the table gets at
    // most two rows.
    for (int index = 0; index < 2; ++index) {
        if (IJXRStreamInfo* stream = channel->GetStreamInfo(index))
            streams->Add(stream);
    }
    m_ui->m_lbl_stream_status->setText(
        QStringLiteral("CUID : %1").arg(QString::fromUtf8(channel->GetCUID())));
    m_streamChnRow = row;
    m_streamModel->Clear(true);
    m_streamModel->SetupModelData(streams.get());
}

// ---- Row actions and check boxes --------------------------------------------------------------------------

void PageRecordServerConfig::OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action)
{
    // The view is tested before the action, so an action number only has to be unique within its
    // own table. A click in a view without a branch here does nothing.
    const int row = index.row();
    if (view == m_ui->m_table_vmr_disk) {
        if (action == VMRActions::DiskFormat)
            FormatOneDisk(row);
        else if (action == VMRActions::DiskStatus)
            ShowDiskState(m_diskModel, row);
    } else if (view == m_ui->m_table_channel) {
        if (action == VMRActions::ChannelStreams)
            ShowChannelStreams(row);
    } else if (view == m_ui->m_table_disk_status) {
        if (action == VMRActions::StatusBlocks)
            FetchBlocks(row);
        else if (action == VMRActions::StatusState)
            ShowDiskState(m_diskStatusModel, row);
    } else if (view == m_ui->m_table_record_files) {
        if (action == VMRActions::FilePlay)
            OnPlayback(row);
        else if (action == VMRActions::FileDownload)
            OnDownload(row);
    }
}

// Keeps the disk table's header box and the format button in step with the ticks. Ticks in the
// other tables end at the first test. The index is not used, which is why the callers in this
// class pass an empty one. It needs the header from m_tables, so LoadPages must have added the
// disk table.
void PageRecordServerConfig::OnItemCheckStateChange(QAbstractItemView* table, const QModelIndex&)
{
    if (table != m_ui->m_table_vmr_disk)
        return;
    const int checked = m_diskModel->GetDetailCheckedCount();
    const int rows = m_diskModel->GetRowCount();
    Header(m_ui->m_table_vmr_disk)->setChecked(ZODUD::TableHeaderView::StateFor(checked, rows));
    // One ticked disk is enough, whatever its space; OnDiskFormat sorts out which of the ticked
    // disks are sent.
    m_ui->m_button_format->setEnabled(checked > 0);
}

void PageRecordServerConfig::OnDiskHeaderCheckChange(bool check)
{
    // The summary below is called directly, so the button follows the header box whether or not
    // the model reports the single ticks.
    m_diskModel->SetAllItemCheckState(check);
    OnItemCheckStateChange(m_ui->m_table_vmr_disk, QModelIndex());
}

void PageRecordServerConfig::OnChnHeaderCheckChange(bool check)
{
    // No button depends on ticks in this table, so the rows are all there is to update.
    m_chnModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnStreamHeaderCheckChange(bool check)
{
    m_streamModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnDiskStatusHeaderCheckChange(bool check)
{
    m_diskStatusModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnBlockHeaderCheckChange(bool check)
{
    m_blockModel->SetAllItemCheckState(check);
}

void PageRecordServerConfig::OnFileHeaderCheckChange(bool check)
{
    m_fileModel->SetAllItemCheckState(check);
}

// Serves both disk tables, whose models hold the same kind of record. The state is the one read at
// the last refresh; the server is not asked again.
void PageRecordServerConfig::ShowDiskState(VMSDataModel* model, int row)
{
    const auto* disk = dynamic_cast<const IJXRDiskInfo*>(model->GetRowData(row));
    if (!disk)
        return;
    PageRecordServerDiskStatus dialog(this);
    // The state is handed over before RefreshDiskState and before the dialog opens.
    dialog.SetDiskState(disk->GetInfo().GetState());
    dialog.RefreshDiskState();
    dialog.exec(ZODUD::ShowModalWindow);
}

// ---- Formatting -------------------------------------------------------------------------------------------

bool PageRecordServerConfig::MayFormat()
{
    // formatting destroys recordings: the record-configuration right is checked whoever opened the dialog
    if (VerifyUserPermission(kRecordRight))
        return true;
    // The operator is told here, so callers just return when the answer is false.
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
    return false;
}

// Formats the disk of one row after two gates: the operator's confirmation, then the right. Unlike
// the button for ticked disks, it takes a disk of any space and only changes the wording of the
// question.
void PageRecordServerConfig::FormatOneDisk(int row)
{
    uint32_t disk = 0;
    if (!DiskNumberOf(m_diskModel, row, &disk))
        return;
    const QString space = m_diskModel->index(row, VMRDiskModel::ColSpace).data().toString();
    // A disk showing "0/0" gets the same question as the format button; one with other figures
    // gets the text for a disk in use on the server.
    const char* text = space == QLatin1String("0/0") ? "K4778_DiskFormatInfo" : "K9620_Server_Operationnote";
    if (ZODUD::MessageBox::Warning(this, Tr("K4777_DiskFormat"), Tr(text),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!MayFormat())
        return;
    StartFormat({disk});
}

void PageRecordServerConfig::OnDiskFormat()
{
    // Two tallies are kept: `checked` counts every ticked row, `disks` takes only those that show
    // "0/0" and hold a record. With three disks ticked and one of them at "0/0", checked is 3 and
    // one number is sent.
    std::vector<uint32_t> disks;
    int checked = 0;
    for (int row = 0; row < m_diskModel->GetRowCount(); ++row) {
        if (!m_diskModel->index(row, 0).data(kVMSCheckRole).toBool())
            continue;
        ++checked;
        uint32_t disk = 0;
        if (m_diskModel->index(row, VMRDiskModel::ColSpace).data().toString() == QLatin1String("0/0") &&
            DiskNumberOf(m_diskModel, row, &disk))
            disks.push_back(disk);
    }
    // Tests the ticks and not the collected numbers, so this message appears only when nothing is
    // ticked.
    if (checked == 0) {
        ZODUD::MessageBox::Information(this, Tr("K4777_DiskFormat"), Tr("K6948_SelectDisk"), QMessageBox::Ok);
        return;
    }
    if (ZODUD::MessageBox::Warning(this, Tr("K4777_DiskFormat"), Tr("K4778_DiskFormatInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!MayFormat())
        return;
    StartFormat(disks);
}

// Sends one format request per disk, one after the other, and hands a single code to
// OnFormatReturn. Confirmation and right are not checked here; both callers have done so before.
void PageRecordServerConfig::StartFormat(const std::vector<uint32_t>& disks)
{
    CJXString url;
    // An unknown address does not end the call here: it becomes -1 in the work below, so it is
    // reported in the same way as a failed format.
    const bool known = GetServerUrl(url) == 0;
    const QByteArray address(url.c_str());
    // the server's answers come to the slot the format is known by
    ZODUD::BusyLoading::Run<int>(
        this,
        [known, address, disks]() {
            if (!known)
                return -1;
            int failures = 0;
            // A failure does not stop the loop. If the second of three disks fails, the third is
            // still requested and the result is -1.
            for (uint32_t disk : disks) {
                if (FormatDisk(address, disk) != 0)
                    ++failures;
            }
            return failures == 0 ? 0 : -1;
        },
        [this](int code) { OnFormatReturn(code); });
}

// Uses nothing of the dialog, as the work that calls it captures only the address and the disk
// numbers. Returns the library's code, with 0 for success.
int PageRecordServerConfig::FormatDisk(const QByteArray& url, uint32_t disk)
{
    RefPtr<IJXRDiskFormat> format(IJXRDiskFormat::CreateObject());
    format->SetID(disk);
    format->SetAccess(0);
    IJXRef* reply = nullptr;
    const int rc = JXSRFormatDisk(url.constData(), format.get(), &reply, kTimeoutMs);
    // The reply's content is not read, but its reference has to be given back, also when the
    // request failed.
    if (reply)
        reply->Release();
    return rc;
}

void PageRecordServerConfig::OnFormatReturn(int code)
{
    // Runs for a failure code too, since some disks of the batch may have been formatted before or
    // after the one that failed.
    Refresh(RefreshDiskPart | RefreshCuidPart);
    // a refused or lost format request is told, not passed over
    if (code != 0)
        ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), Tr("K4777_DiskFormat"), 1,
                                                  QStringLiteral("#"));
}

// ---- Blocks -----------------------------------------------------------------------------------------------

void PageRecordServerConfig::FetchBlocks(int row)
{
    uint32_t disk = 0;
    CJXString url;
    // The address is looked up only when the row holds a disk. If either is missing, the work
    // returns code -1 and the block table stays as it is.
    const bool known = DiskNumberOf(m_diskStatusModel, row, &disk) && GetServerUrl(url) == 0;
    const QByteArray address(url.c_str());
    struct Blocks
    {
        int code = -1;
        RefPtr<IVMSList> list;
    };
    ZODUD::BusyLoading::Run<Blocks>(
        this,
        [known, address, disk]() {
            Blocks blocks;
            // Made before the query because the library fills a list it is given, unlike the
            // queries in Refresh, which hand one back.
            blocks.list = RefPtr<IVMSList>(IVMSList::CreateObject());
            if (!known)
                return blocks;
            // what the server lists is shown, also after a late failure
            JXSRGetBlockInfo(address.constData(), disk, 0, blocks.list.get(), kTimeoutMs);
            blocks.code = 0;
            return blocks;
        },
        [this, row, disk](Blocks blocks) {
            // Row and disk are stored together with the list they belong to, not when the query
            // starts. They become the shown ones only when OnGetBlockInfoReturn accepts the code.
            m_pendingBlockRow = row;
            m_pendingBlockDisk = disk;
            m_blockList = blocks.list;
            OnGetBlockInfoReturn(blocks.code);
        });
}

void PageRecordServerConfig::OnBlockRefresh()
{
    // Negative as long as no disk's blocks have been shown, so there is nothing to ask for again.
    if (m_blockDiskRow < 0)
        return;
    FetchBlocks(m_blockDiskRow);
}

// Takes over the pending block list. With a code other than 0 the label, the remembered row and
// the table all stay with the disk shown before, so the refresh button goes on asking for that
// one.
void PageRecordServerConfig::OnGetBlockInfoReturn(int code)
{
    if (code != 0)
        return;
    m_ui->m_lbl_block_status->setText(Tr("K3711_DiskNo") + QStringLiteral(" : %1").arg(m_pendingBlockDisk));
    // From here on OnBlockRefresh asks for this row.
    m_blockDiskRow = m_pendingBlockRow;
    m_blockModel->Clear(true);
    m_blockModel->SetupModelData(m_blockList.get());
}
