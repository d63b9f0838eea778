/*
 * Runs the broadcast tab: channels checked in the device tree become IVMSDataBC rows of
 * m_state.list, which BroadcastModel shows through a text filter. Starting attaches the callback
 * and calls JXBroadcastStart for the rows; results are parsed where they arrive and applied on the
 * page's thread, matched by device address and channel. m_state.index mirrors the list as record
 * IDs by kind and keeps duplicates out. m_state.broadcasting decides whether adding or removing a
 * row also starts or stops its channel. After removals Renumber has to run, since it restores the
 * row IDs and refills the model.
 */
#include "audio/PageBroadcastCtrl.h"

#include "ui_PageBroadcastCtrl.h"

#include "audio/AudioVolumeCtrl.h"
#include "audio/BroadcastDelegate.h"
#include "audio/BroadcastModel.h"
#include "audio/DevObjectFacts.h"
#include "audio/IVMSDataBC.h"

#include "base/DevicesStatusServices.h"
#include "base/FixedColumns.h"
#include "base/VMSAppEvent.h"
#include "cell/task/AudioOwner.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/TalkThread.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXBroadcast.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalBlocker>

#include <bitset>

namespace {
constexpr int kHeaderHeight = 45;
constexpr int kRowHeight = 28;
// Widths by column index; SetupTable reads one entry for each column up to ColumnCount, so a new
// column needs a width here too.
constexpr int kColumnWidths[] = {40, 120, 240, 120, 240, 160, 120};
constexpr int kDeleteAction = 0;
constexpr int kDeviceIpsType = 4;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Has the form setServer takes; the argument is ignored because the server comes from
// DevicesStatusServices.
JXCServer* ServerOf(void*)
{
    return DevicesStatusServices::Server();
}

// The row action list, built once for the program's life.
const QList<ActionInfo>& RowActions()
{
    // Built on first use, so the label is translated then. The delegate is handed a pointer to
    // this list, which therefore has to outlive the call.
    static const QList<ActionInfo> actions{ActionInfo(20,
                                                      QStringLiteral(":res/default/image/anpr/delete.png"),
                                                      Tr("K0008_Delete"), -1, QString(), QString())};
    return actions;
}

bool IsChannelRecord(const IVMSData* record)
{
    return record && (record->GetObjectID() == VMS_OBJ_CHN || record->GetObjectID() == VMS_OBJ_IPS_CHN);
}

// Compares kind and ID together, as m_state.index does, so a video channel and an IP-speaker
// channel with the same ID stay different. Gives false when either record is null.
bool SameRecord(const IVMSData* a, const IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}

// "host:port" of a device address.
QString EndpointOf(const CJXUrl& url)
{
    return QStringLiteral("%1:%2").arg(QString::fromUtf8(url.GetIP())).arg(url.GetPort());
}

// True only for a video or IP-speaker channel that reports no broadcast support; null and other
// kinds give false, so OnChannelChanged keeps their rows.
bool LostBroadcast(const IVMSData* record)
{
    if (const auto* video = dynamic_cast<const IVMSDataCHN*>(record))
        return !video->IsBroadcastSupported();
    if (const auto* speaker = dynamic_cast<const IVMSDataIPSCHN*>(record))
        return !speaker->IsBroadcastSupported();
    return false;
}
} // namespace

PageBroadcastCtrl::PageBroadcastCtrl(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent),
      JXCDispatcher(QStringLiteral("PageBroadcastCtrl"), {int(VMS_CAT_DEVICE), int(VMS_CAT_CHANNEL)}, Main),
      m_ui(std::make_unique<Ui::PageBroadcastCtrl>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageBroadcastCtrl"));
    m_state.list = RefPtr<IVMSList>(IVMSList::CreateObject());
    m_ui->leditTreeFilter->setPlaceholderText(
        QCoreApplication::translate("PageBroadcastCtrl", "K0624_Filter"));
    m_ui->leditTableFilter->setPlaceholderText(
        QCoreApplication::translate("PageBroadcastCtrl", "K0624_Filter"));
    SetupTree();
    SetupTable();
    // Routes broadcast notifications to OnBroadcastNotify; it is not attached until
    // StartBroadcastAll runs.
    m_callback = RefPtr<IJXCallback>(IJXCallback::Create(this, &PageBroadcastCtrl::OnBroadcastNotify));
    m_ui->btnMicrophone->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/talk.svg")));
    // The range is set before the value because a slider clamps its value to the current range.
    m_ui->sliderVolume->setMaximum(AudioVolumeCtrl::kMaxVolume);
    SyncMicrophoneVolume();
    // OnBtnMuteClicked flips micMuted, so for a microphone that is already muted one call turns
    // the flag on and brings slider and button in line. This relies on micMuted starting as false.
    if (AudioVolumeCtrl::Microphone().GetMute())
        OnBtnMuteClicked();
    else
        UpdateMuteButton(false);
    RetranslateTexts();

    connect(m_ui->btnAdd, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnAddClicked);
    connect(m_ui->btnDel, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnDelClicked);
    connect(m_ui->btnBroadcast, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnBcClicked);
    connect(m_ui->btnMicrophone, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnMuteClicked);
    connect(m_ui->sliderVolume, &QSlider::valueChanged, this, &PageBroadcastCtrl::OnMicValueChanged);
    connect(m_ui->leditTreeFilter, &QLineEdit::textChanged, m_ui->treeView, &VMSTreeView::filterItem);
    connect(m_ui->leditTableFilter, &QLineEdit::textChanged, this, &PageBroadcastCtrl::OnBcDataFilter);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &PageBroadcastCtrl::OnTableAction);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PageBroadcastCtrl::OnItemCheckStateChange);
}

PageBroadcastCtrl::~PageBroadcastCtrl()
{
    // Detaching comes first so that notifications do not reach the callback while the page is
    // going down. The shared broadcast flag is cleared only if this page's broadcast is still
    // running.
    if (m_attached)
        JXBroadcastDetach(m_callback.get(), &IJXCallback::OnSignal);
    JXBroadcastStopAll();
    if (m_state.broadcasting)
        DAVIrovude::SetBroadcast(false);
}

void PageBroadcastCtrl::SetupTree()
{
    m_ui->treeView->setItemType(20);
    m_ui->treeView->setCheckable(true);
    m_ui->treeView->setDefaultCheckState(Qt::Unchecked);
    m_ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->treeView->setServer(&ServerOf, nullptr);
}

void PageBroadcastCtrl::SetupTable()
{
    m_model = new BroadcastModel(this);
    m_filter = new VMSPagedFilterModel(this);
    // Model, filter and table form a chain: the table sees the filter's rows, so an index coming
    // from it must go through mapToSource before it is used on m_model.
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    // the list filter looks at every column's text (column 0 holds only the check box)
    m_filter->setFilterKeyColumn(-1);
    QTableView* table = m_ui->tableView;
    table->setModel(m_filter);
    m_delegate = new BroadcastDelegate(table, table);
    // Only the operation column gets action buttons; a null result means the cell has none.
    m_delegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                       const QModelIndex& index) -> const QList<ActionInfo>* {
        return index.column() == BroadcastModel::ColOperation ? &RowActions() : nullptr;
    });
    table->setItemDelegate(m_delegate);
    table->setAlternatingRowColors(true);
    m_header = new ZODUD::TableHeaderView(BroadcastModel::ColCheck, Qt::Horizontal, table);
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({BroadcastModel::ColCheck, BroadcastModel::ColOperation},
                                 BroadcastModel::ColumnCount, true);
    table->setHorizontalHeader(m_header);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_header->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < BroadcastModel::ColumnCount; ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    FixedColumns::Apply(table, FixedColumns::Table::Broadcast);
    m_header->setSectionResizeMode(BroadcastModel::ColCheck, QHeaderView::Fixed);
    // The order of these two connections matters: Qt calls slots in the order they were connected,
    // so the model changes its check marks first and the lambda then counts the new state.
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, m_model,
            &VMSDataModel::SetAllItemCheckState);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            [this] { OnItemCheckStateChange(m_ui->tableView, QModelIndex()); });
}

void PageBroadcastCtrl::RetranslateTexts()
{
    m_ui->labChan->setText(Tr("K9857_AudioChannel"));
    m_ui->labTitle->setText(Tr("K9858_BroadcastList"));
    m_ui->btnAdd->setText(Tr("K0007_Add"));
    m_ui->btnDel->setText(Tr("K0008_Delete"));
    m_ui->btnBroadcast->setText(Tr("K9859_StartBroadcast"));
}

// ---- List -------------------------------------------------------------------------------------------------

void PageBroadcastCtrl::ReloadModel()
{
    m_model->SetupModelData(m_state.list.get());
}

// Adds a row for a record that is not listed yet; a null or repeated record is ignored. The index
// operator creates an empty ID set for the first record of a kind. Only m_state.list changes here,
// so the caller has to reload the model afterwards.
void PageBroadcastCtrl::AddToList(IVMSData* record)
{
    if (!record)
        return;
    std::set<uint32_t>& ids = m_state.index[record->GetObjectID()];
    if (ids.count(record->GetID()))
        return;
    ids.insert(record->GetID());
    RefPtr<IVMSDataBC> row(IVMSDataBC::CreateObject());
    // IDs run from 1: with two rows listed the next one gets 3. This gives unique IDs only while
    // there are no gaps, which Renumber ensures after removals.
    row->SetID(static_cast<uint32_t>(m_state.list->GetCount() + 1));
    row->SetRecord(record);
    m_state.list->Add(row.get());
    // A row added while a broadcast runs is started at once, without waiting for the next
    // StartBroadcastAll.
    if (m_state.broadcasting)
        StartBroadcastTo(row.get());
}

// Takes the ID out of the index, so that the channel can be added again later, then deletes the
// row that holds it. A record missing from the index returns early and touches neither the list
// nor the running broadcast. The model is not refilled here; callers finish with Renumber.
void PageBroadcastCtrl::RemoveFromList(IVMSData* record)
{
    if (!record)
        return;
    auto found = m_state.index.find(record->GetObjectID());
    if (found == m_state.index.end() || !found->second.count(record->GetID()))
        return;
    found->second.erase(record->GetID());
    // the record may be the row's own: keep it while the row goes
    const RefPtr<IVMSData> keep = RefPtr<IVMSData>::Share(record);
    for (int i = 0; i < m_state.list->GetCount(); ++i) {
        auto* row = dynamic_cast<IVMSDataBC*>(m_state.list->At(i));
        if (row && SameRecord(row->GetRecord(), record)) {
            m_state.list->DelAt(i);
            break;
        }
    }
    // The URL to stop is rebuilt from the record, which is why the record has to outlive its row.
    if (m_state.broadcasting)
        StopBroadcastTo(record);
}

// Gives the rows the IDs 1 to n again and refills the model. Without this, deleting row 2 of 3
// would leave the IDs 1 and 3, and the next AddToList would hand out 2 + 1 = 3 a second time. The
// header check box and the delete button are reset along with it.
void PageBroadcastCtrl::Renumber()
{
    for (int i = 0; i < m_state.list->GetCount(); ++i)
        m_state.list->At(i)->SetID(static_cast<uint32_t>(i + 1));
    ReloadModel();
    OnResetChecked();
}

// Takes back what a start in OnBtnBcClicked set up: button text, callback, row statuses, shared
// flag and own flag. Callers test m_state.broadcasting beforehand. The list keeps its rows, ready
// for another start.
void PageBroadcastCtrl::EndBroadcast()
{
    m_ui->btnBroadcast->setText(Tr("K9859_StartBroadcast"));
    StopBroadcastAll();
    DAVIrovude::SetBroadcast(false);
    m_state.broadcasting = false;
}

void PageBroadcastCtrl::OnBtnAddClicked()
{
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    m_ui->treeView->getCheckedChnItems(checked.get());
    // AddToList skips channels already listed, so pressing Add twice with the same checks adds
    // nothing new. One reload after the loop serves all the added rows.
    for (int i = 0; i < checked->GetCount(); ++i)
        AddToList(checked->At(i));
    if (checked->GetCount() > 0)
        ReloadModel();
}

void PageBroadcastCtrl::OnBtnDelClicked()
{
    // Goes from the last row to the first, so that a removal cannot shift a row still to be
    // visited. The model is refilled only afterwards, by Renumber.
    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
        if (!m_model->IsRowChecked(row))
            continue;
        if (auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row)))
            RemoveFromList(entry->GetRecord());
    }
    Renumber();
    // With the last row gone there is no channel left to speak to, so the broadcast ends and the
    // button offers a start again.
    if (m_state.broadcasting && m_state.list->GetCount() == 0)
        EndBroadcast();
}

void PageBroadcastCtrl::OnTableAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action != kDeleteAction)
        return;
    // The index belongs to the filter: with a filter set, its row 0 may be row 3 of the model, and
    // using it on the model directly would delete the wrong channel.
    const QModelIndex source = m_filter->mapToSource(index);
    auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(source.row()));
    if (!entry)
        return;
    RemoveFromList(entry->GetRecord());
    Renumber();
    OnBcDataFilter(m_ui->leditTableFilter->text());
    if (m_state.broadcasting && m_state.list->GetCount() == 0)
        EndBroadcast();
}

void PageBroadcastCtrl::OnItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int rows = m_model->GetRowCount();
    const int checked = m_model->GetDetailCheckedCount();
    // Header state 0 means none, 1 some and 2 all: 3 checked of 5 rows gives 1, 5 of 5 gives 2.
    // Zero is tested first so that an empty table, where checked equals rows, shows none instead
    // of all.
    m_header->setChecked(checked == 0 ? 0 : (checked == rows ? 2 : 1));
    m_ui->btnDel->setEnabled(checked > 0);
}

void PageBroadcastCtrl::OnResetChecked()
{
    m_header->setChecked(0);
    m_ui->btnDel->setEnabled(false);
}

// Typing two words shows the rows that contain either of them. A text without words gives an empty
// pattern, which lets every row through.
void PageBroadcastCtrl::OnBcDataFilter(const QString& text)
{
    m_filter->setFilterRegExp(BroadcastRules::BuildFilterPattern(text));
}

// ---- Broadcast --------------------------------------------------------------------------------------------

void PageBroadcastCtrl::OnBtnBcClicked()
{
    if (m_state.broadcasting) {
        EndBroadcast();
        return;
    }
    if (m_model->GetRowCount() == 0 || m_filter->rowCount() == 0)
        return;
    // A non-empty first value means a talk is running: the first value is what StopTalk takes, the
    // second fills the question. Any answer but OK returns before anything has changed, so the
    // talk goes on.
    const QPair<QString, QString> talk = DAVIrovude::GetTalkUrl();
    if (!talk.first.isEmpty()) {
        const int answer =
            ZODUD::MessageBox::Warning(this, QString(), Tr("K9849_TwoWayaudiouseStopNow").arg(talk.second),
                                       QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        ZODUD::VideoGrid::GetTalkThread()->StopTalk(talk.first);
        DAVIrovude::SetTalkUrl(QString(), QString());
        // the talk's hold on the microphone goes with it, or no talk nor listening could start again
        AudioOwner::Instance().ClearTalk();
    }
    m_ui->btnBroadcast->setText(Tr("K9860_StopBroadcast"));
    StartBroadcastAll();
    DAVIrovude::SetBroadcast(true);
    m_state.broadcasting = true;
}

// Entry point for the talk page: ends a running broadcast without asking and does nothing when
// none runs.
void PageBroadcastCtrl::StopBroadcast()
{
    if (m_state.broadcasting)
        EndBroadcast();
}

void PageBroadcastCtrl::StartBroadcastAll()
{
    // The callback is attached before the first start, so that an early result is not missed.
    // m_attached prevents a second attach and tells StopBroadcastAll and the destructor whether
    // there is something to detach.
    if (!m_attached)
        JXBroadcastAttach(m_callback.get(), &IJXCallback::OnSignal);
    m_attached = true;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row));
        if (!entry)
            continue;
        // The row is pending before its start call. A non-zero return marks it failed at once; a
        // zero leaves it pending until ApplyBroadcastResult brings a result for its channel.
        entry->SetStatus(BC_STATUS_PENDING);
        if (StartBroadcastTo(entry) != 0)
            entry->SetStatus(BC_STATUS_FAILED);
    }
    // SetStatus changes the rows without any model signal, so the table has to be told to repaint.
    m_ui->tableView->viewport()->update();
}

void PageBroadcastCtrl::StopBroadcastAll()
{
    // Detaching comes before the stop, so that notifications the stop may cause do not reach rows
    // that are about to be reset.
    if (m_attached)
        JXBroadcastDetach(m_callback.get(), &IJXCallback::OnSignal);
    m_attached = false;
    JXBroadcastStopAll();
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row)))
            entry->SetStatus(BC_STATUS_NONE);
    }
    m_ui->tableView->viewport()->update();
}

// Builds the broadcast URL for a single channel and, where asked for, the key and the device
// address. Gives false for a null record, another kind, a channel without a device ID or an index
// a broadcast set cannot hold; the outputs are then left untouched.
bool PageBroadcastCtrl::BroadcastUrlOf(IVMSData* record, QString* url, QString* key, QString* address) const
{
    if (!IsChannelRecord(record) || record->GetRelateDataID(VMS_OBJ_DEV) == 0)
        return false;
    int kind = BroadcastRules::kNoChannel;
    const int channel = BroadcastRules::ChannelIndexOf(record, &kind);
    if (channel < 0)
        return false;
    // Just one bit is set in one of the two sets, at channel - 1: video channel 5 sets bit 4 of
    // video and leaves ips empty. Channels 1 to 256 thus map to bits 0 to 255; a larger index
    // would make set throw.
    std::bitset<BroadcastRules::kMaxBroadcastChannel> video;
    std::bitset<BroadcastRules::kMaxBroadcastChannel> ips;
    (kind == BroadcastRules::kVideoChannel ? video : ips).set(static_cast<size_t>(channel - 1));
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(DevicesStatusServices::Server(), record->GetRelateDataID(VMS_OBJ_DEV), device.get());
    device->GetBroadcastURL(*url, video, ips);
    // Devices behind one address differ by port: rows are matched on both.
    if (address)
        *address = EndpointOf(CJXUrl(*url));
    // A device without an access key of its own uses the default one. StopBroadcastTo passes null
    // for key and address, as it needs only the URL.
    if (key)
        *key = device->GetAccessKey().isEmpty() ? DevicesStatusServices::DefaultAccessKey()
                                                : device->GetAccessKey();
    return true;
}

// Gives -1 for a null row, a record without a broadcast URL or a missing right, otherwise the
// result of JXBroadcastStart, of which StartBroadcastAll takes 0 as accepted.
int PageBroadcastCtrl::StartBroadcastTo(IVMSDataBC* row)
{
    if (!row)
        return -1;
    QString url;
    QString key;
    QString address;
    if (!BroadcastUrlOf(row->GetRecord(), &url, &key, &address))
        return -1;
    // the operator speaks through this device only with the talk right on it, as in a two-way talk
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(row->GetRecord()->GetRelateDataID(VMS_OBJ_DEV));
    if (!VerifyUserPermission(kBroadcastRight, act))
        return -1;
    // Stored before the start because ApplyBroadcastResult finds the row by this address; a result
    // arriving for a row without it would match nothing.
    row->SetDeviceAddress(address);
    const QByteArray urlText = url.toUtf8();
    const QByteArray keyText = key.toUtf8();
    return JXBroadcastStart(urlText.constData(), keyText.constData(), keyText.constData(),
                            keyText.constData());
}

// Works from the record alone, since RemoveFromList calls it when the row is already gone. Gives
// -1 when no URL can be built.
int PageBroadcastCtrl::StopBroadcastTo(IVMSData* record)
{
    QString url;
    if (!BroadcastUrlOf(record, &url, nullptr, nullptr))
        return -1;
    return JXBroadcastStop(url.toUtf8().constData());
}

// Handles only kBroadcastResult notifications that carry a CJXMsg; others, and null data, are
// ignored with the same 0. An empty text leaves both maps empty, so the rows keep their statuses.
long PageBroadcastCtrl::OnBroadcastNotify(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    if (code != kBroadcastResult)
        return 0;
    const auto* msg = dynamic_cast<const CJXMsg*>(data);
    if (!msg)
        return 0;
    // Parsed here into maps of its own; the rows change on the page's thread only.
    BroadcastResultMap ipc;
    BroadcastResultMap ips;
    const QString text = msg->GetParam0().toString();
    if (!text.isEmpty())
        BroadcastRules::ParseBroadcastResult(text, &ipc, &ips);
    // Formed by the same function as the address stored in the row, so the two can be compared as
    // plain strings.
    const QString address = EndpointOf(msg->GetUrl());
    // The lambda holds copies of the address and both maps, because the locals are gone by the
    // time it runs. With the page as context, Qt drops the queued call if the page is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, address, ipc, ips] { ApplyBroadcastResult(address, ipc, ips); }, Qt::QueuedConnection);
    return 0;
}

// Gives the rows of one device the result for their channel. Rows of other devices, of other kinds
// or without a matching code keep their status, so one notification may cover just part of the
// list.
void PageBroadcastCtrl::ApplyBroadcastResult(const QString& address, const BroadcastResultMap& ipcResults,
                                             const BroadcastResultMap& ipsResults)
{
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row));
        if (!entry || entry->GetDeviceAddress() != address)
            continue;
        const int type = GetDevObjectType(entry->GetRecord());
        // Video and IP-speaker channels have separate masks, so the same channel number can carry
        // a different result in each: type 0 reads the IPC map, type 4 the IPS map.
        const BroadcastResultMap* results =
            type == 0 ? &ipcResults : (type == kDeviceIpsType ? &ipsResults : nullptr);
        if (!results)
            continue;
        // Channel 35, for example, is bit (35 - 1) % 32 = 2 of word 34 / 32 = 1. Found under code
        // 0 the row becomes in use; found under code 7 it becomes failed and keeps 7 as its result
        // code.
        const int channel = BroadcastRules::ChannelIndexOf(entry->GetRecord(), nullptr);
        uint32_t code = 0;
        if (!BroadcastRules::FindResultCode(*results, channel, &code))
            continue;
        entry->SetResultCode(static_cast<int>(code));
        entry->SetStatus(code == 0 ? BC_STATUS_IN_USE : BC_STATUS_FAILED);
    }
    m_ui->tableView->viewport()->update();
}

// ---- Microphone -------------------------------------------------------------------------------------------

void PageBroadcastCtrl::OnBtnMuteClicked()
{
    // micMuted is the page's own record of the state: each call flips it and passes it on to the
    // slider, the microphone and the button, so the three stay in step.
    m_state.micMuted = !m_state.micMuted;
    m_ui->sliderVolume->setEnabled(!m_state.micMuted);
    AudioVolumeCtrl::Microphone().SetMute(m_state.micMuted);
    UpdateMuteButton(m_state.micMuted);
}

void PageBroadcastCtrl::UpdateMuteButton(bool muted)
{
    // setChecked does not emit clicked, so this cannot lead back into OnBtnMuteClicked.
    m_ui->btnMicrophone->setChecked(muted);
    // the tip says what a click does, as on the talk tab
    m_ui->btnMicrophone->setToolTip(muted ? Tr("K9854_TurnMicOn") : Tr("K9855_TurnMicOff"));
}

void PageBroadcastCtrl::SyncMicrophoneVolume()
{
    // set by the talk tab or the desktop since this tab last showed; shown, not written back
    const QSignalBlocker quiet(m_ui->sliderVolume);
    m_ui->sliderVolume->setValue(AudioVolumeCtrl::Microphone().GetVolume());
}

void PageBroadcastCtrl::showEvent(QShowEvent* event)
{
    SyncMicrophoneVolume();
    ZODUD::PageBase::showEvent(event);
}

void PageBroadcastCtrl::OnMicValueChanged(int val)
{
    AudioVolumeCtrl::Microphone().SetVolume(val);
}

// ---- Data model -------------------------------------------------------------------------------------------

void PageBroadcastCtrl::LoadDeviceTree()
{
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(DevicesStatusServices::Server(), all.get());
    RefPtr<IVMSList> shown(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        // Record servers and event servers are left out of the tree.
        if (device && device->GetType() != kRecordServerType && device->GetType() != kEventServerType)
            shown->Add(device);
    }
    m_ui->treeView->create(shown.get());
}

int PageBroadcastCtrl::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDeviceTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageBroadcastCtrl::OnDataResetEvent(VMSAppEvent* event)
{
    // While the first load is pending a reset goes no further, as OnDataInitEvent loads the tree
    // itself.
    if (IsInitPending())
        return 0;
    return JXCDispatcher::OnDataResetEvent(event);
}

// Sorts changes by category, devices first, so an event with both categories is handled as a
// device change only. The event's object serves as the record before the change; a modify that
// lacks either record is ignored.
int PageBroadcastCtrl::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return 0;
    IVMSData* record = event->GetData();
    auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
    if (event->HasCategory(VMS_CAT_DEVICE)) {
        OnDeviceChanged(event->GetOperation(), record, previous);
    } else if (event->HasCategory(VMS_CAT_CHANNEL)) {
        if (event->GetOperation() == VMS_NOTIFY_MODIFY && record && previous) {
            m_ui->treeView->updateChanItem(record, previous);
            OnChannelChanged(record);
        } else if (event->GetOperation() == VMS_NOTIFY_ADD && IsChannelRecord(record)) {
            // channels a device reports after it was stored: its item is built again with them
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            // The order of the conditions protects the tree: delItem runs only after the device
            // was loaded, so a failed load leaves the old item standing. The device is added again
            // only if delItem reports success.
            if (JXCGetDev(DevicesStatusServices::Server(), record->GetRelateDataID(VMS_OBJ_DEV),
                          device.get()) == 0 &&
                m_ui->treeView->delItem(device.get()))
                m_ui->treeView->addItem(device.get());
        }
    }
    return 0;
}

// Brings the tree in step with a device change; a deletion also takes the device's channels out of
// the broadcast list, while an added or modified device leaves the list as it is.
void PageBroadcastCtrl::OnDeviceChanged(int operation, IVMSData* record, IVMSData* previous)
{
    switch (operation) {
    case VMS_NOTIFY_ADD:
        if (record)
            m_ui->treeView->addItem(record);
        break;
    case VMS_NOTIFY_DELETE:
        if (record) {
            m_ui->treeView->delItem(record);
            RemoveDeviceRows(record);
        }
        break;
    case VMS_NOTIFY_MODIFY:
        ReplaceDevice(record, previous);
        break;
    default:
        break;
    }
}

// The old item is looked up by the previous record and removed before the new one goes in, so the
// device does not appear twice. Without both records nothing is done.
void PageBroadcastCtrl::ReplaceDevice(IVMSData* record, IVMSData* previous)
{
    if (!record || !previous)
        return;
    m_ui->treeView->delItem(previous);
    m_ui->treeView->addItem(record);
    update();
}

// Removes the listed channels whose device ID equals the ID of the deleted device, from the last
// row up, then numbers the remaining rows again.
void PageBroadcastCtrl::RemoveDeviceRows(IVMSData* device)
{
    if (!device)
        return;
    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
        auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row));
        IVMSData* channel = entry ? entry->GetRecord() : nullptr;
        if (IsChannelRecord(channel) && channel->GetRelateDataID(VMS_OBJ_DEV) == device->GetID())
            RemoveFromList(channel);
    }
    Renumber();
}

// Removes a listed channel once its new record reports that broadcast is no longer supported.
// Support is read from the new record, since the listed one may still hold the earlier state;
// kind, ID and device ID must all agree before a row goes. Other changes to a channel leave its
// row in the list.
void PageBroadcastCtrl::OnChannelChanged(IVMSData* channel)
{
    if (!IsChannelRecord(channel))
        return;
    for (int row = m_model->GetRowCount() - 1; row >= 0; --row) {
        auto* entry = dynamic_cast<IVMSDataBC*>(m_model->GetRowData(row));
        IVMSData* listed = entry ? entry->GetRecord() : nullptr;
        if (SameRecord(listed, channel) &&
            listed->GetRelateDataID(VMS_OBJ_DEV) == channel->GetRelateDataID(VMS_OBJ_DEV) &&
            LostBroadcast(channel))
            RemoveFromList(listed);
    }
    Renumber();
}
