/*
 * Runs the search, the paging, the picture display and the export of plate records for both the
 * alarm and the pass page. A search asks the device through m_client on a BusyLoading task, and
 * its answer becomes records in m_results, which feed the table model and the tile panel. Pictures
 * follow separately, one navigator page at a time. m_state holds the shown page's first row, which
 * turns a tile's position into a row of the whole result; export marks are kept as such rows.
 * m_conditions keeps the device and channel of the last accepted search, so later picture requests
 * still go there after the tree has changed.
 */
#include "lpr/passrecords/PageLprRecord.h"

#include "lpr/models/LprTableModels.h"
#include "lpr/panels/LprPassRecdPanel.h"
#include "lpr/passrecords/LprExportWidget.h"
#include "lpr/records/PlateRecords.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprDevModelView.h"
#include "ui_PageLprRecord.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"
#include "base/TableLook.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageNavigator.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kCategoryDevices = 1;
constexpr int kCategoryChannels = 5;
constexpr int kOperationAdded = 0;
constexpr int kOperationDeleted = 1;
constexpr int kOperationModified = 2;
constexpr int kCameraType = 0;
constexpr int kPlateLibraryAbility = 22;
constexpr int kWarning = 1;
constexpr int kInformation = 0;
constexpr int kRowHeight = 20;
constexpr int kCheckColumn = 0;
// BuildPage also reads kColumnWidths up to this count, so that array needs at least as many
// entries.
constexpr int kSortableColumnCount = 5;
constexpr int kColumnWidths[] = {40, 40, 120, 180, 180};
const char kRetractIcon[] = ":res/default/image/btn_gud_retract.bmp";
const char kExpandIcon[] = ":res/default/image/btn_gud_expand.bmp";
const char kNoRecordPicture[] = ":res/default/image/anpr/no-record.png";

// The keys are looked up in the "QObject" context; a key without a translation is shown as it
// stands.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

// A device call of the search or of its pictures failed: "Search failed, Error code = <code>".
void WarnFailedSearch(int code)
{
    // The first arg() call fills %1 and %2 together, which leaves %3 for the number.
    Notify(Tr("K4604_LbWarning"),
           QStringLiteral("%1, %2 = %3").arg(Tr("K3568_FailedToSearch"), Tr("K0074_ErrorCode")).arg(code),
           kWarning);
}

QIcon Icon(const char* name)
{
    return QIcon(QStringLiteral(":res/default/image/anpr/%1.png").arg(QLatin1String(name)));
}
} // namespace

PageLprRecord::PageLprRecord(LprRecordRules::Kind kind, int pageId, QWidget* parent)
    : ZODUD::PageBase(pageId, parent),
      JXCDispatcher(kind == LprRecordRules::Kind::Alarm ? QStringLiteral("PageLprAlarmRecord")
                                                        : QStringLiteral("PageLprPassRecord"),
                    {kCategoryDevices, kCategoryChannels}, Main),
      m_kind(kind), m_ui(new Ui::PageLprRecord), m_client(std::make_shared<LprRecordCgiContext>()),
      m_results(IVMSList::CreateObject()), m_devices(IVMSList::CreateObject())
{
    m_ui->setupUi(this);
    setObjectName(kind == LprRecordRules::Kind::Alarm ? QStringLiteral("PageLprAlarmRecord")
                                                      : QStringLiteral("PageLprPassRecord"));
    // The page is built before anything is connected, so filling the boxes and the first Reset
    // call none of this page's slots. ConnectSignals in turn needs the header, model and panel
    // that BuildPage creates.
    BuildPage();
    ConnectSignals();
}

// The widgets are children of the page and are destroyed with it; the Ui structure that points to
// them has no parent and is deleted here. A task still running holds its own reference on
// m_client.
PageLprRecord::~PageLprRecord()
{
    delete m_ui;
}

// The order matters: the proxy needs its source model, the navigator needs the proxy, and the
// Reset near the end uses the header, models, navigator and panel. On the pass page comboType,
// labMaximum_2 and gapConditions are null afterwards, so code shared by both pages must test them
// before use.
void PageLprRecord::BuildPage()
{
    QTableView* table = m_ui->tableView;
    m_header = new ZODUD::TableHeaderView(kCheckColumn, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({0, 2}, kSortableColumnCount, true);
    table->setHorizontalHeader(m_header);
    TableLook::ApplyList(table, kRowHeight);
    table->setAlternatingRowColors(true);
    table->setItemDelegate(new VMSTableDelegate(table, this));
    m_model = new LprPtrModel(nullptr, this);
    m_proxy = new VMSPagedFilterModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    table->setModel(m_proxy);
    m_header->setStretchLastSection(true);
    // Resize modes can be set only for sections that exist, so this follows setModel. Column 0
    // keeps its 40 pixels, while Qt sizes columns 1 to 4 from the room that is left.
    for (int column = 0; column < kSortableColumnCount; ++column) {
        table->setColumnWidth(column, kColumnWidths[column]);
        m_header->setSectionResizeMode(column, column == 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
    }
    table->setColumnHidden(kCheckColumn, true);
    // The navigator works on the proxy, so page numbers and sizes are the proxy's, while m_model
    // keeps the rows of the whole result.
    m_ui->wgtnavigator->SetPagedModel(m_proxy);
    m_ui->wgtnavigator->InitPageCapacity();

    m_panel = new LprPassRecdPanel(m_ui->wgtViews);
    auto* views = new QVBoxLayout(m_ui->wgtViews);
    views->setContentsMargins(0, 0, 0, 0);
    views->addWidget(m_panel);

    m_ui->labNoRec->setPixmap(QPixmap(QLatin1String(kNoRecordPicture)));
    m_ui->btnDetail->setEnabled(false);
    m_ui->btnCancel->hide();
    m_ui->btnExportSel->hide();
    m_ui->btnExportAll->hide();
    m_ui->btnP->setIcon(Icon("thumbnail-off"));
    m_ui->btnL->setIcon(Icon("list-off"));
    if (m_kind == LprRecordRules::Kind::Alarm) {
        // The list type travels as the item's data, which OnSearch reads, so the translated text
        // can change without affecting the request.
        m_ui->comboType->addItem(Tr("K0019_All"), LprRecordRules::kListAll);
        m_ui->comboType->addItem(Tr("K9597_ANPR_Allowlist"), LprRecordRules::kListAllow);
        m_ui->comboType->addItem(Tr("K9598_ANPR_Blocklist"), LprRecordRules::kListBlock);
        m_ui->comboType->setCurrentIndex(0);
        m_ui->labMaximum_2->setText(QCoreApplication::translate("PageLprAlarmRecord", "Type"));
    } else {
        // the pass page has no list type: its row goes from the maximum straight to the stretch
        m_ui->rowConditions->removeItem(m_ui->gapConditions);
        // removeItem only takes the item out of the layout and leaves its deletion to the caller.
        delete m_ui->gapConditions;
        m_ui->gapConditions = nullptr;
        delete m_ui->labMaximum_2;
        m_ui->labMaximum_2 = nullptr;
        delete m_ui->comboType;
        // OnSearch tests this pointer to tell whether the page has a list type.
        m_ui->comboType = nullptr;
    }
    m_ui->btnShowOrHide->setIcon(QIcon(QLatin1String(kRetractIcon)));
    m_ui->labTitle->setText(Tr("K0478_Channel"));
    m_ui->labTimeS->setText(Tr("K8015_Starttime"));
    m_ui->labTimeE->setText(Tr("K8016_EndTime"));
    m_ui->btnToday->setText(Tr("K9255_ANPR_Today"));
    m_ui->btnLast3d->setText(Tr("K9256_ANPR_Last3"));
    m_ui->btnLast7d->setText(Tr("K9257_ANPR_Last7"));
    m_ui->labPlate->setText(Tr("K9235_ANPR_Plate"));
    m_ui->labMaximum->setText(Tr("K8018_Max"));
    m_ui->btnSearch->setText(Tr("K9263_ANPR_Search"));
    m_ui->btnReset->setText(Tr("K9264_ANPR_Reset"));
    m_ui->btnExport->setText(Tr("K9260_ANPR_Export"));
    m_ui->btnDetail->setText(Tr("K9238_ANPR_Details"));
    m_ui->btnExportSel->setText(Tr("K9261_ANPR_Export Selected"));
    m_ui->btnExportAll->setText(Tr("K9262_ANPR_Export All"));
    m_ui->btnCancel->setText(Tr("K9254_ANPR_Cancle"));
    m_ui->btnP->setToolTip(Tr("K9265_ANPR_Thumbnail"));
    m_ui->btnL->setToolTip(Tr("K9266_ANPR_List"));
    // The range has to be set before Reset puts in the default of 100, because a QSpinBox has a
    // stock maximum of 99 and would cut the value down.
    m_ui->spinBox->setRange(LprRecordRules::kMaximumLow, LprRecordRules::kMaximumHigh);
    m_ui->treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    Reset();
    // the construction's reset leaves export mode as it is on either page
    ExitExportMode();
}

void PageLprRecord::ConnectSignals()
{
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageLprRecord::OnDeviceChosen);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &PageLprRecord::OnShowOrHide);
    connect(m_ui->btnToday, &QPushButton::clicked, this, [this] { OnQuickRange(LprRecordRules::kToday); });
    connect(m_ui->btnLast3d, &QPushButton::clicked, this,
            [this] { OnQuickRange(LprRecordRules::kLast3Days); });
    connect(m_ui->btnLast7d, &QPushButton::clicked, this,
            [this] { OnQuickRange(LprRecordRules::kLast7Days); });
    connect(m_ui->btnReset, &QPushButton::clicked, this, &PageLprRecord::Reset);
    connect(m_ui->btnSearch, &QPushButton::clicked, this, &PageLprRecord::OnSearch);
    // The signal's numbers are dropped, since OnRecordPageChanged reads the page information from
    // the proxy itself.
    connect(m_ui->wgtnavigator, &ZODUD::PageNavigator::SignalPageChanged, this,
            [this](int, int, int) { OnRecordPageChanged(); });
    connect(m_ui->wgtnavigator, &ZODUD::PageNavigator::SignalPageSizeChanged, this,
            &PageLprRecord::OnRecordPageChanged);
    // Export mode is left before the view changes, because EnterExportMode shows check boxes in
    // one view only. Switching first would leave them, and the marks made with them, in the view
    // that is no longer seen.
    connect(m_ui->btnP, &QToolButton::clicked, this, [this] {
        ExitExportMode();
        SwitchView(kTilesPage);
    });
    connect(m_ui->btnL, &QToolButton::clicked, this, [this] {
        ExitExportMode();
        SwitchView(kTablePage);
    });
    connect(m_ui->btnExport, &QPushButton::clicked, this, &PageLprRecord::EnterExportMode);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &PageLprRecord::ExitExportMode);
    connect(m_ui->btnExportSel, &QPushButton::clicked, this, [this] { ToggleExportPopup(true); });
    connect(m_ui->btnExportAll, &QPushButton::clicked, this, [this] { ToggleExportPopup(false); });
    connect(m_panel, &LprPassRecdPanel::sigExportItem, this, &PageLprRecord::OnExportItem);
    connect(m_panel, &LprPassRecdPanel::sigDetailEnable, m_ui->btnDetail, &QPushButton::setEnabled);
    connect(m_model, &VMSDataModel::SignalItemCheckStateChange, this, &PageLprRecord::OnTableCheckChanged);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, m_model,
            &VMSDataModel::SetAllItemCheckState);
    connect(m_ui->tableView, &QTableView::clicked, this, &PageLprRecord::OnTableClicked);
    connect(m_ui->tableView, &QTableView::doubleClicked, this, [this](const QModelIndex&) { OpenDetail(); });
    connect(m_ui->btnDetail, &QPushButton::clicked, this, &PageLprRecord::OpenDetail);
}

int PageLprRecord::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDevices();
    return JXCDispatcher::OnDataInitEvent(event);
}

// Cameras without the plate ability are kept in m_devices too. FillDeviceCombo makes that test, so
// a camera whose ability becomes known with a later modified event enters the box without a new
// load.
void PageLprRecord::LoadDevices()
{
    m_devices->Clear();
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(DevicesStatusServices::Server(), all.get());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (device && device->GetType() == kCameraType)
            m_devices->Add(device);
    }
    FillDeviceCombo();
}

// Rebuilds the box from m_devices and tries to keep both the chosen address and the ticked
// channels. It runs after the first load and after each device event, so it has to leave the
// operator's choice alone where it can.
void PageLprRecord::FillDeviceCombo()
{
    const QString current = m_ui->comboBox->currentText();
    // Clearing and refilling would otherwise call OnDeviceChosen for passing states and reset the
    // tree each time. The slot is called once by hand when the final index is set.
    const QSignalBlocker block(m_ui->comboBox);
    m_ui->comboBox->clear();
    for (int i = 0; i < m_devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(m_devices->At(i));
        // the store never marks a device synchronised; its abilities are known once the device answered
        if (device && device->GetType() == kCameraType && device->IsSupport(kPlateLibraryAbility))
            m_ui->comboBox->addItem(device->GetAddress(),
                                    QVariant::fromValue(RefPtr<IVMSDataDEV>::Share(device)));
    }
    // The blank entry goes in front of the devices, so device entries start at index 1;
    // OnDeviceChosen relies on that.
    m_ui->comboBox->insertItem(0, QString(), 0);
    // a text the box no longer has leaves the first device current, as the rebuild left it
    const int found = m_ui->comboBox->findText(current);
    // With three devices and the blank entry the fallback is min(1, 3) = 1, the first device. With
    // no device it is min(1, 0) = 0, the blank entry.
    m_ui->comboBox->setCurrentIndex(found >= 0 ? found : qMin(1, m_ui->comboBox->count() - 1));
    // a notice about any device rebuilds the box: the channels the operator ticked stay ticked while their
    // device stays chosen
    int shown = -1;
    QList<int> ticked;
    m_ui->treeView->GetCheckedChannels(shown, ticked);
    OnDeviceChosen(m_ui->comboBox->currentIndex());
    int now = -1;
    QList<int> none;
    m_ui->treeView->GetCheckedChannels(now, none);
    // The ticks are channel numbers without a device, so they are put back only when the tree
    // names the same device before and after. On another device the same numbers would mark
    // unrelated channels.
    if (shown >= 0 && now == shown)
        m_ui->treeView->CheckChannels(ticked);
}

// Keeps m_devices in step with device events and passes channel status changes on to the tree. A
// missing event gives -1; an event of no interest here is ignored and gives 0.
int PageLprRecord::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    const int category = event->GetCategory();
    auto* device = dynamic_cast<IVMSDataDEV*>(event->GetData());
    if (category == kCategoryDevices && device) {
        if (event->GetOperation() == kOperationAdded) {
            // A device of any type may be added here, which is why FillDeviceCombo tests the type
            // again.
            m_devices->Add(device);
        } else if (event->GetOperation() == kOperationDeleted) {
            m_devices->Del(device->GetID());
        } else if (event->GetOperation() == kOperationModified) {
            // the list holds the store's copies, not the notice's earlier record: the entry of the same
            // device takes the new record in its place
            RefPtr<IVMSList> kept(IVMSList::CreateObject());
            // Copying entry by entry keeps the order of the list, so the devices do not change
            // places in the box after a modification.
            for (int i = 0; i < m_devices->GetCount(); ++i) {
                IVMSData* entry = m_devices->At(i);
                kept->Add(entry && entry->GetID() == device->GetID() ? device : entry);
            }
            m_devices = kept;
        }
        FillDeviceCombo();
    } else if (category == kCategoryChannels && event->GetOperation() == kOperationModified) {
        if (auto* channel = dynamic_cast<IVMSDataCHN*>(event->GetData()))
            m_ui->treeView->UpdateChannelStatus(static_cast<int>(channel->GetDeviceId()),
                                                channel->GetChnIndex(), channel->GetStatus());
    }
    return 0;
}

void PageLprRecord::OnDeviceChosen(int index)
{
    // the item holds its own reference on the record
    RefPtr<IVMSDataDEV> device;
    // Index 0 is the blank entry and -1 means that nothing is current; both leave the pointer
    // null, and the tree is then given no device.
    if (index > 0 && !m_ui->comboBox->currentText().isEmpty())
        device = m_ui->comboBox->itemData(index).value<RefPtr<IVMSDataDEV>>();
    m_ui->treeView->SetDevice(device.get());
}

// Only the two time edits change. The range reaches the device when OnSearch next reads them.
void PageLprRecord::OnQuickRange(int range)
{
    QDateTime start;
    QDateTime end;
    LprRecordRules::RangeOf(range, QDate::currentDate(), &start, &end);
    m_ui->timeS->setDateTime(start);
    m_ui->timeE->setDateTime(end);
}

// Puts the conditions back to their defaults and drops the result, but leaves the chosen device
// and the ticked channels alone. The client, the result list and the model are emptied before the
// navigator reads its numbers again, so that it counts no old rows.
void PageLprRecord::Reset()
{
    OnQuickRange(LprRecordRules::kToday);
    m_ui->leditplateno->clear();
    m_ui->spinBox->setValue(LprRecordRules::kDefaultMaximum);
    m_client->Reset();
    m_results->Clear();
    m_model->SetupModelData(nullptr);
    m_ui->wgtnavigator->GetPageInfo();
    m_ui->wgtnavigator->UpdatePageInfo();
    if (m_kind == LprRecordRules::Kind::Alarm) {
        // With no rows left this takes the empty branch: it leaves export mode if that is on,
        // zeroes the page rows and counts the page as shown.
        OnRecordPageChanged();
    } else {
        // the pass page keeps export mode and its marks over a reset
        m_panel->ClearViews();
        m_state.pageRowCount = 0;
        m_state.pageFirstRow = 0;
    }
    // This also sets the remembered view back to tiles, so the next successful search opens there.
    SwitchView(kNoRecordPage);
}

// Copies the inputs into m_conditions and starts the search task. Of the ticked channels only the
// first is asked. Later steps use m_conditions rather than the widgets, because the operator can
// edit those while the result is still shown.
void PageLprRecord::OnSearch()
{
    int deviceId = -1;
    QList<int> channels;
    m_ui->treeView->GetCheckedChannels(deviceId, channels);
    // a refused search leaves the shown result's device: its later pages and their tiles still name it
    if (channels.isEmpty()) {
        Notify(Tr("K4604_LbWarning"), Tr("K8323_PleaseSelectOneChannel"), kWarning);
        return;
    }
    m_state.deviceId = deviceId;
    m_state.checkedChannels = channels;
    m_model->SetupModelData(nullptr);
    m_results->Clear();
    m_conditions.deviceId = m_state.deviceId;
    m_conditions.channel = m_state.checkedChannels.first();
    m_conditions.begin = m_ui->timeS->dateTime();
    m_conditions.end = m_ui->timeE->dateTime();
    m_conditions.plate = m_ui->leditplateno->text();
    // The pass page has no combo box, so it falls back to kListAll.
    const int listType = m_ui->comboType ? m_ui->comboType->currentData().toInt() : LprRecordRules::kListAll;
    m_conditions.listType = LprRecordRules::ListTypeText(m_kind, listType);
    m_conditions.maximum = m_ui->spinBox->value();
    // the task works on copies and on the client, which it keeps while it runs
    ZODUD::BusyLoading::Run<int>(
        this,
        [client = m_client, conditions = m_conditions]() {
            return SearchPlateInfo(client.get(), conditions);
        },
        [this](int code) { OnSearchPlateInfoReturn(code); });
}

// The task calls this without capturing the page, so it must stay static and work on its arguments
// alone. Zero means success; any other value is shown to the operator as the error code.
int PageLprRecord::SearchPlateInfo(LprRecordCgiContext* client, const LprSearchConditions& conditions)
{
    return client->Search(conditions);
}

// Takes the search's code back on the page and, on success, builds one record per result row. The
// model is set on both paths: after a failure m_results is empty, so the table is emptied too.
void PageLprRecord::OnSearchPlateInfoReturn(int code)
{
    if (code != 0) {
        // a camera that did not answer is said so: the empty page alone reads as "no plate passed"
        WarnFailedSearch(code);
        m_results->Clear();
        m_client->Reset();
        SwitchView(kNoRecordPage);
    } else {
        IVMSData* found = nullptr;
        // The search result carries times, plates and list texts but the channel's name is taken
        // from the server's record, looked up once because all rows belong to the one searched
        // channel.
        JXCQueryChanByIDX(DevicesStatusServices::Server(), static_cast<uint32_t>(m_conditions.deviceId),
                          m_conditions.channel, &found);
        RefPtr<IVMSData> channelRecord(found);
        auto* channel = dynamic_cast<IVMSDataCHN*>(channelRecord.get());
        // without the channel record the records of the search are still the device's: named by index
        const QString channelName = channel ? channel->GetChnName() : QString::number(m_conditions.channel);
        for (int i = 0; i < m_client->ResultCount(); ++i) {
            RefPtr<IVMSDataPTR> record(new IVMSDataPTR());
            // A time that does not read gives an invalid moment, and the shown time is then empty;
            // the record is still listed.
            const QDateTime moment = LprRecordRules::ReadDeviceTime(m_client->RecordTime(i));
            // Numbers start at 1, so a record's number minus 1 is its row. ExportRecords relies on
            // this to match records with marks.
            record->SetID(static_cast<uint32_t>(i + 1));
            record->SetChannelName(channelName);
            record->SetCaptureMoment(moment);
            record->SetCaptureTime(LprRecordRules::ShownCaptureTime(m_kind, moment));
            record->SetPlateNumber(m_client->RecordPlate(i));
            record->SetFurtherText(m_client->RecordList(i));
            m_results->Add(record.get());
        }
        // -1 brings back the view used last, so an operator who works in the list stays in it from
        // one search to the next.
        SwitchView(-1);
    }
    m_model->SetupModelData(m_results.get());
    // the first page's pictures need the runner this answer still holds: ask once it is free
    QTimer::singleShot(0, this, [this] {
        m_ui->wgtnavigator->OnFirstPage();
        m_ui->wgtnavigator->GetPageInfo();
    });
}

// Works out which rows the current page holds and fetches their pictures on a task. The rows are
// stored in m_state first, because the answer, the tiles and the export marks all count from
// pageFirstRow.
void PageLprRecord::OnRecordPageChanged()
{
    // Turning the page ends export mode and drops its marks. isVisibleTo asks whether the button
    // itself is hidden, so export mode is noticed even while the whole page is off the screen.
    if (m_ui->btnCancel->isVisibleTo(this))
        ExitExportMode();
    int items = 0;
    int pages = 0;
    int current = 0;
    int size = 0;
    m_proxy->GetPageInfo(items, pages, current, size);
    const LprRecordRules::PageRows rows = LprRecordRules::RowsOfPage(items, pages, current, size);
    m_state.pageFirstRow = rows.first;
    m_state.pageRowCount = rows.count;
    if (rows.count == 0) {
        m_state.pageFirstRow = 0;
        SwitchView(kNoRecordPage);
        // m_shownCount rises once a page request is over, whatever its outcome: no rows, no task
        // started, a failed fetch or pictures shown.
        ++m_shownCount;
        return;
    }
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Run<int>(
        this,
        [client = m_client, device = m_conditions.deviceId, first = m_state.pageFirstRow,
         count = m_state.pageRowCount]() { return GetPlatePictures(client.get(), device, first, count); },
        [this](int code) { OnGetPlatePicturesReturn(code); });
    // Without a task there will be no callback to count the request, so it is counted here.
    if (!busy)
        ++m_shownCount;
}

// Static for the same reason as SearchPlateInfo. The pictures stay in the client until
// OnGetPlatePicturesReturn takes them.
int PageLprRecord::GetPlatePictures(LprRecordCgiContext* client, int deviceId, int firstRow, int rowCount)
{
    return client->Pictures(deviceId, firstRow, rowCount);
}

// Moves the fetched pictures from the client into the records and then shows the tiles. After a
// failure the records and tiles stay as they were, and what the client holds of the fetch is
// dropped.
void PageLprRecord::OnGetPlatePicturesReturn(int code)
{
    if (code != 0) {
        WarnFailedSearch(code);
        m_client->ForgetPictures();
        ++m_shownCount;
        return;
    }
    // The loop counts from the start of the page, while the client and m_results are asked by row
    // of the whole result: with pageFirstRow 40, i = 2 is row 42, the record numbered 43.
    for (int i = 0; i < m_client->PictureCount(); ++i) {
        auto* record = dynamic_cast<IVMSDataPTR*>(m_results->At(m_state.pageFirstRow + i));
        QByteArray scene;
        QByteArray vehicle;
        QByteArray plate;
        m_client->TakePictures(m_state.pageFirstRow + i, &scene, &vehicle, &plate);
        if (record)
            record->SetPictures(scene, vehicle, plate);
    }
    // The tiles are filled after the loop, once the records have their pictures.
    ShowPanelRecords();
    ++m_shownCount;
}

// The number of tiles is set before they are filled. The panel gets the whole result list together
// with the page's first row, not a list of the page alone.
void PageLprRecord::ShowPanelRecords()
{
    m_panel->SetViewCount(m_state.pageRowCount);
    m_panel->ShowRecords(m_state.deviceId, m_conditions.channel, m_state.pageFirstRow, m_results.get());
}

// The no-record page is left only through -1, which a successful search passes. While it is up, a
// request for tiles or table is ignored, so the view buttons cannot open an empty view.
void PageLprRecord::SwitchView(int mode)
{
    QStackedWidget* stack = m_ui->stackedWidget;
    if (mode == -1) {
        stack->setCurrentIndex(m_state.viewMode);
    } else if (mode == kNoRecordPage) {
        m_state.viewMode = kTilesPage;
        stack->setCurrentIndex(kNoRecordPage);
    } else if (stack->currentIndex() != kNoRecordPage && (mode == kTilesPage || mode == kTablePage)) {
        m_state.viewMode = mode;
        stack->setCurrentIndex(mode);
    }
    // The icons follow the page that is really shown, because the requested mode may have been
    // ignored. On the no-record page both are off.
    const int shown = stack->currentIndex();
    m_ui->btnP->setIcon(Icon(shown == kTilesPage ? "thumbnail-on" : "thumbnail-off"));
    m_ui->btnL->setIcon(Icon(shown == kTablePage ? "list-on" : "list-off"));
}

// Check boxes appear only in the view in use: on the tiles, or as the table's hidden first column.
// ExitExportMode takes both back, so it need not know which one was chosen.
void PageLprRecord::EnterExportMode()
{
    m_ui->btnExport->hide();
    m_ui->btnDetail->hide();
    m_ui->btnExportSel->show();
    m_ui->btnExportAll->show();
    m_ui->btnCancel->show();
    if (m_state.viewMode == kTilesPage)
        m_panel->SetCheckable(true);
    else
        m_ui->tableView->setColumnHidden(kCheckColumn, false);
}

void PageLprRecord::ExitExportMode()
{
    m_ui->btnExport->show();
    m_ui->btnDetail->show();
    m_ui->btnExportSel->hide();
    m_ui->btnExportAll->hide();
    m_ui->btnCancel->hide();
    m_header->setChecked(0);
    m_model->SetAllItemCheckState(false);
    m_ui->tableView->setColumnHidden(kCheckColumn, true);
    m_panel->SetCheckable(false);
    m_panel->OnViewSelected(nullptr);
    // Cleared after the boxes are unticked, because signals from the unticking can still edit the
    // set.
    m_state.exportRows.clear();
    if (m_export)
        m_export->hide();
}

// A tile knows just its place on the page. With pageFirstRow 20, position 3 is row 23, the record
// numbered 24.
void PageLprRecord::OnExportItem(bool checked, int position)
{
    if (position < 0)
        return;
    const int row = m_state.pageFirstRow + position;
    if (checked)
        m_state.exportRows.insert(row);
    else
        m_state.exportRows.remove(row);
}

// The index comes from m_model and not from the paged proxy, so its row already counts over the
// whole result and pageFirstRow is not added.
void PageLprRecord::OnTableCheckChanged(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (index.data(kVMSCheckRole).toBool())
        m_state.exportRows.insert(index.row());
    else
        m_state.exportRows.remove(index.row());
}

// The pop-up is created at first use, so m_export is null until then. Both export buttons share
// it: exportSelected remembers which was pressed until ExportRecords reads it, and a press while
// the pop-up is open closes it.
void PageLprRecord::ToggleExportPopup(bool selected)
{
    if (!m_export) {
        m_export = new LprExportWidget(this);
        connect(m_export, &LprExportWidget::sigExportMode, this, &PageLprRecord::ExportRecords);
    }
    m_state.exportSelected = selected;
    if (m_export->isVisible()) {
        m_export->hide();
        return;
    }
    // The pop-up is a child of the page, so the button's corner is first mapped to page
    // coordinates. A button at x 300 with a width of 80 puts the pop-up at 390.
    const QPoint cancel = m_ui->btnCancel->mapTo(this, QPoint(0, 0));
    m_export->move(LprRecordRules::ExportPopupX(cancel.x(), m_ui->btnCancel->width()), cancel.y());
    m_export->show();
    m_export->raise();
}

// Collects the marked records as plain copies and hands them to WriteLprExport on a task. It ends
// without a word when neither kind of output is chosen, when no row is marked or when the folder
// choice is cancelled.
void PageLprRecord::ExportRecords(bool pictures, bool details)
{
    if (!pictures && !details)
        return;
    if (!m_state.exportSelected)
        for (int row = 0; row < m_model->GetRowCount(); ++row)
            m_state.exportRows.insert(row);
    if (m_state.exportRows.isEmpty())
        return;
    const QString folder =
        FileChoosers::ChooseFolder(nullptr, Tr("K2056_SelectFilePath"),
                                   QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (folder.isEmpty())
        return;
    m_exportRows.clear();
    // Walking m_results instead of the set gives the rows in record order, whatever order they
    // were ticked in.
    for (int i = 0; i < m_results->GetCount(); ++i) {
        auto* record = dynamic_cast<IVMSDataPTR*>(m_results->At(i));
        if (!record || !m_state.exportRows.contains(static_cast<int>(record->GetID()) - 1))
            continue;
        LprExportRow row;
        row.id = static_cast<int>(record->GetID());
        row.plate = record->GetPlateNumber();
        row.channel = record->GetChannelName();
        row.shownTime = record->GetCaptureTime();
        row.moment = record->GetCaptureMoment();
        // Empty for a record whose page has not been shown yet, since pictures are stored page by
        // page; the fetch below can supply it.
        row.picture64 = record->GetPicture(0);
        m_exportRows.append(row);
    }
    m_exportFolder = folder;
    m_exportPictures = pictures;
    m_exportDetails = details;
    m_exportMoment = QDateTime::currentDateTime();
    const QStringList header{Tr("K3526_SerialNumber"), Tr("K9235_ANPR_Plate"), Tr("K9234_ANPR_ChannelName"),
                             Tr("K9236_ANPR_CapturedTime")};
    // the files are written from copies, and pictures of records on pages not shown yet come from the
    // device, on the worker; the result comes back to the page. The worker keeps the client: a page closed
    // (or a program quit) during the export frees neither it nor its session under the running call
    const std::shared_ptr<LprRecordCgiContext> client = m_client;
    const int device = m_conditions.deviceId;
    // first is a row of the whole result, counted from 0. On failure the client's pictures are
    // dropped and false is returned before anything is appended.
    auto fetch = [client, device](int first, int count, QList<QByteArray>* pictures) {
        if (client->Pictures(device, first, count) != 0) {
            client->ForgetPictures();
            return false;
        }
        for (int i = 0; i < client->PictureCount(); ++i) {
            QByteArray scene;
            QByteArray vehicle;
            QByteArray plate;
            client->TakePictures(first + i, &scene, &vehicle, &plate);
            // An entry is appended even when the picture is empty, which keeps the list in step
            // with the records asked for.
            pictures->append(scene);
        }
        return true;
    };
    ZODUD::BusyLoading::Run<LprExportResult>(
        this,
        [folder = m_exportFolder, moment = m_exportMoment, rows = m_exportRows, pictures = m_exportPictures,
         details = m_exportDetails, header,
         fetch]() { return WriteLprExport(folder, moment, rows, pictures, details, header, fetch); },
        [this](LprExportResult result) {
            // The result is stored first, because OnExportReturn reads the folder and the missing
            // numbers from m_lastExport.
            m_lastExport = std::move(result);
            OnExportReturn(m_lastExport.ok ? 0 : -1);
        });
}

void PageLprRecord::OnExportReturn(int code)
{
    // The worst case is tested first, so a failed write is reported without the list of missing
    // pictures. When the export's own folder could not be made, the notice names the folder the
    // operator chose.
    if (code != 0 || m_lastExport.folder.isEmpty())
        Notify(Tr("K4604_LbWarning"),
               QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), m_lastExport.folder.isEmpty()
                                                                      ? m_exportFolder
                                                                      : m_lastExport.folder),
               kWarning);
    else if (!m_lastExport.missing.isEmpty())
        Notify(Tr("K4604_LbWarning"),
               QStringLiteral("%1: %2\n%3")
                   .arg(Tr("K6485_Filepath"), m_lastExport.folder,
                        LprRecordRules::MissingPicturesText(m_lastExport.missing)),
               kWarning);
    else if (m_exportDetails)
        // the notice comes with the details file; pictures alone are saved without one
        Notify(Tr("K4602_LbTitle"), QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), m_lastExport.folder),
               kInformation);
    // Counts each finished export, failed ones included.
    ++m_exportCount;
}

// A click in the table also selects the matching tile, because OpenDetail works from the panel's
// selection in both views. The index belongs to the proxy here, so its row is passed on without
// pageFirstRow.
void PageLprRecord::OnTableClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        m_ui->btnDetail->setEnabled(false);
        return;
    }
    m_ui->btnDetail->setEnabled(true);
    m_panel->SelectIndex(index.row());
}

// Serves the button and a double click in the table. Qt reports the first click of a double click
// as clicked, so OnTableClicked has already selected the tile by then.
void PageLprRecord::OpenDetail()
{
    // the tile opens the dialog only when it shows a record
    if (LprView* view = m_panel->SelectedView())
        view->OpenDetail();
}

// The icon shows what the next press will do: retract while the left part is visible, expand while
// it is hidden.
void PageLprRecord::OnShowOrHide()
{
    m_state.leftShown = !m_state.leftShown;
    m_ui->wgtleft->setVisible(m_state.leftShown);
    m_ui->btnShowOrHide->setIcon(QIcon(QLatin1String(m_state.leftShown ? kRetractIcon : kExpandIcon)));
}
