// The panel's lists: presets, tours with their editor, the line scan and patrols, built from a channel's
// PTZ configuration, and the run state they show.
#include "ptz/PTZWidget.h"
#include "ptz/PtzController.h"
#include "ui_PTZWidget.h"

#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "ptz/PtzRecords.h"
#include "ptz/PtzWorkers.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/JXPrintf.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "Plimsa/NotifierManager.h"
#include "VAZavu/JXPtzCommand.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QThread>

#include <cstring>
#include <memory>
#include <utility>

using namespace PtzPanelRules;

namespace {
constexpr int kNumberColumnWidth = 40;
constexpr int kTourInfoColumnWidth = 20;
constexpr int kLineScanNumber = 1;
// Also the limit for tour numbers and for the count of patrols; tour numbers are cast to uint8_t
// after being checked against it.
constexpr int kMaxPresetNumber = 255;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The caller owns one reference to the returned row. Once it is added to a list, that reference is
// released, and the list's own keeps the row alive.
IVMSDataPTZ* Row(int number, const QString& name, bool configured)
{
    IVMSDataPTZ* row = IVMSDataPTZ::CreateObject();
    row->SetPtzNumber(number);
    row->SetPtzName(name.toUtf8());
    row->SetConfigured(configured);
    return row;
}

// Installs a list in a model with the configured marks its rows carry; releases the list.
void Install(PTZDataModel* model, PTZDelegate* delegate, IVMSList* list)
{
    // Marks are kept by row index, so those of the old list have to go first or they would stick
    // to unrelated rows of the new one.
    model->ClearConfiguredRows();
    if (delegate)
        delegate->ClearConfiguredRows();
    // The model does not use up the caller's reference, which is why the list is still read below
    // and released at the end. A null list is passed on and simply brings no marks.
    model->SetupModelData(list);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (static_cast<IVMSDataPTZ*>(list->At(i))->IsConfigured()) {
            model->AddConfiguredRow(i);
            if (delegate)
                delegate->AddConfiguredRow(i);
        }
    }
    if (list)
        list->Release();
}
} // namespace

// The cast is unchecked, so the view handed in has to be a QTableView. Without focus the tables
// work by mouse clicks alone.
void PTZWidget::InitTable(QAbstractItemView* table)
{
    auto* view = static_cast<QTableView*>(table);
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setFocusPolicy(Qt::NoFocus);
    // the last section takes the room the fixed columns leave
    view->horizontalHeader()->setStretchLastSection(true);
}

// Common set-up of the four lists with action buttons. The connection made here is what brings
// button clicks to OnsigActionTriggered, which tells the lists apart by table.
void PTZWidget::InitListTable(QTableView* table, PTZDataModel* model, PTZDelegate* delegate, bool sorting)
{
    InitTable(table);
    table->setModel(model);
    table->setItemDelegate(delegate);
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &PTZWidget::OnsigActionTriggered);
    table->setSortingEnabled(sorting);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->show();
    table->setColumnWidth(0, kNumberColumnWidth);
    table->setColumnWidth(1, kNumberColumnWidth);
}

void PTZWidget::InitPresetTable()
{
    m_presetModel = new PTZDataModel(this);
    m_presetDelegate = new PTZDelegate(m_ui->m_tablePreset, this);
    QTableView* table = m_ui->m_tablePreset;
    InitListTable(table, m_presetModel, m_presetDelegate, true);
    m_presetModel->SetEditable({1});
    connect(table, &QTableView::clicked, this, &PTZWidget::OnPresetRowSelected);
    connect(table, &QTableView::doubleClicked, this, &PTZWidget::OnPresetDoubleClicked);
    m_presetEditor = new PTZLineEdit(this);
    // In Qt a column's delegate takes precedence over the table's, so names are edited by the line
    // editor while the other columns keep the preset delegate.
    table->setItemDelegateForColumn(1, m_presetEditor);
    // Turns off Qt's own ways into editing; otherwise a double click would open the editor without
    // OnPresetDoubleClicked deciding whether the row may be renamed.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PTZWidget::InitCruiseTable()
{
    m_tourModel = new PTZDataModel(this);
    m_tourDelegate = new PTZCruiseDelegate(m_ui->m_tableCruise, this);
    InitListTable(m_ui->m_tableCruise, m_tourModel, m_tourDelegate, true);
    // The editor shares the tab with the tour list and starts hidden; OpenPtzTour and OnBtnReturn
    // swap the two.
    ShowTourEditor(false);
    connect(m_ui->m_tableCruise, &QTableView::clicked, this, &PTZWidget::OnCruiseSelect);
}

// The editor's table has no action buttons: adding and deleting go through the buttons connected
// here, and deletion takes the table's current row.
void PTZWidget::InitCruiseInfoTable()
{
    m_tourPresetModel = new PTZCruiseInfoDataModel(this);
    QTableView* table = m_ui->m_tableCruiseInfo;
    InitTable(table);
    table->setModel(m_tourPresetModel);
    table->horizontalHeader()->show();
    table->verticalHeader()->hide();
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, kTourInfoColumnWidth);
    m_ui->m_btnCruiseReturn->setText(Tr("K3525_Return"));
    connect(m_ui->m_btnCruiseReturn, &QPushButton::clicked, this, &PTZWidget::OnBtnReturn);
    connect(m_ui->m_btnPresetAdd, &QPushButton::clicked, this, &PTZWidget::OnCruiseAdd);
    connect(m_ui->m_btnPresetDel, &QPushButton::clicked, this, &PTZWidget::OnCruiseDel);
    // No slot is connected to the up and down buttons, so they are kept out of sight.
    m_ui->m_btnPresetUp->hide();
    m_ui->m_btnPresetDown->hide();
}

// Clicks on rows are not connected, because the line scan's actions do not depend on a selected
// row.
void PTZWidget::InitLineScanTable()
{
    m_lineScanModel = new PTZDataModel(this);
    m_lineScanDelegate = new PTZLineScanDelegate(m_ui->m_listAutoScan, this);
    InitListTable(m_ui->m_listAutoScan, m_lineScanModel, m_lineScanDelegate, false);
}

void PTZWidget::InitPatrolTable()
{
    m_patrolModel = new PTZDataModel(this);
    m_patrolDelegate = new PTZPatrolDelegate(m_ui->m_tablePatrol, this);
    InitListTable(m_ui->m_tablePatrol, m_patrolModel, m_patrolDelegate, false);
    connect(m_ui->m_tablePatrol, &QTableView::clicked, this, &PTZWidget::OnPatrolSelect);
}

// --- reading (the channel's command thread until ApplyRead) ---

namespace {
// What a read of the bound channel brings back; the lists not taken are released with it.
struct PtzRead
{
    // Both configurations are borrowed from the manager and the destructor leaves them alone; only
    // the three lists are owned.
    CJXPtzAdvCfg* presetCfg = nullptr;
    CJXPtzAdvCfg* tourCfg = nullptr;
    bool toursRead = false;
    IVMSList* presets = nullptr;
    IVMSList* tours = nullptr;
    IVMSList* tourPresets = nullptr;
    std::map<unsigned, QString> names;
    // Runs when the last holder of the shared read lets go. A read that is dropped as outdated
    // frees its lists here, while lists already handed on were set to null and are skipped.
    ~PtzRead()
    {
        for (IVMSList* list : {presets, tours, tourPresets})
            if (list)
                list->Release();
    }
};

} // namespace

// An IoT camera's presets through its CGI: every slot, the named ones configured.
static IVMSList* ReadIotPresets(const QString& url, std::map<unsigned, QString>* names)
{
    IVMSList* list = IVMSList::CreateObject();
    JXCGIIOTPreset entries[kJXCGIIOTPresetSlots];
    // Zeroed numbers mean free slots, so if the handle or the read fails, every slot comes out as
    // an unconfigured row instead of holding random data.
    std::memset(entries, 0, sizeof entries);
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, url.toUtf8().constData()) == 0)
        JXCGIConfigGetIOTPresetList(handle, entries);
    for (int i = 0; i < kJXCGIIOTPresetSlots; ++i) {
        const int number = entries[i].number;
        if (number != 0) {
            QString text =
                QString::fromUtf8(entries[i].name, static_cast<int>(qstrnlen(entries[i].name, 128)));
            if (text.isEmpty())
                text = NumberedText("K0820_PTZPreSet", number);
            (*names)[static_cast<unsigned>(number)] = text;
            list->Add(Row(number, text, true));
        } else {
            // A free slot is numbered by its position: the fifth slot, index 4, becomes row number
            // 5 with no name.
            list->Add(Row(i + 1, QString(), false));
        }
        // Row() returned a reference of its own and the list holds another; this gives back the
        // first, so the row dies with the list.
        list->At(list->GetCount() - 1)->Release();
    }
    JXCGIConfigDelete(handle);
    return list;
}

// Runs on the command thread and touches only its arguments. Null means the presets could not be
// read, while an empty list means there are none. For an IoT camera presetCfg stays untouched and
// only the names are filled.
IVMSList* PTZWidget::BuildPresetList(IPTZManager* manager, bool iot, const QString& url, bool onvif,
                                     CJXPtzAdvCfg** presetCfg, std::map<unsigned, QString>* names)
{
    if (iot)
        return ReadIotPresets(url, names);
    *presetCfg = manager->ReadPresets();
    if (!*presetCfg)
        return nullptr;
    IVMSList* list = IVMSList::CreateObject();
    for (const PtzRow& row : BuildPresetRows(*(*presetCfg)->get_preset_cfg(), onvif, *names)) {
        list->Add(Row(row.number, row.name, row.configured));
        list->At(list->GetCount() - 1)->Release();
    }
    return list;
}

// Null stands both for an IoT camera, which is not asked for tours, and for a failed read; the
// caller tells them apart by toursRead.
IVMSList* PTZWidget::BuildTourList(IPTZManager* manager, bool iot, CJXPtzAdvCfg** tourCfg)
{
    if (iot)
        return nullptr;
    *tourCfg = manager->ReadTours();
    if (!*tourCfg)
        return nullptr;
    IVMSList* list = IVMSList::CreateObject();
    for (const PtzRow& row : BuildTourRows(**tourCfg)) {
        list->Add(Row(row.number, row.name, row.configured));
        list->At(list->GetCount() - 1)->Release();
    }
    return list;
}

// A null config is the news of a release. Everything the queued call needs is captured by value,
// since the configuration may not be read later from the GUI thread.
void PTZWidget::OnPTZReady(uint32_t channelId, bool onvif, CJXPtzAdvCfg* config)
{
    // the manager's thread: the connection's configuration is its own while it stays bound, so what the
    // panel keeps of it is copied here; the reads run on the channel's command thread
    CJXPtzAbbi abilities;
    uint32_t ability2 = 0;
    if (config) {
        abilities = *config->get_ptz_abbi();
        ability2 = config->GetCamAbility2();
    }
    // a release on the GUI thread clears the lists at once
    if (QThread::currentThread() == thread()) {
        // Applied directly on the GUI thread, so the caller finds the lists cleared on return; a
        // queued call would leave them on show until the event loop runs again.
        ApplyConnection(channelId, onvif, config, abilities, ability2);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, channelId, onvif, config, abilities, ability2] {
            ApplyConnection(channelId, onvif, config, abilities, ability2);
        },
        Qt::QueuedConnection);
}

// Takes over a new connection or a release, then posts the read that fills the lists. A null
// config skips the channel check, because a release has to clear the panel whatever is bound.
void PTZWidget::ApplyConnection(uint32_t channelId, bool onvif, CJXPtzAdvCfg* config,
                                const CJXPtzAbbi& abilities, uint32_t ability2)
{
    JXPrintf("OnPTZReady!!!!\n");
    // a connection that a newer binding overtook while its news travelled
    if (config && channelId != m_boundChannelId)
        return;
    // Each connection or release gets a fresh number. If this one is 5 and another arrives during
    // the read, the member becomes 6 and the read's callback, still holding 5, returns without
    // showing anything.
    const int serial = ++m_connectionSerial;
    bool iot = false;
    int openTour = -1;
    {
        // Stands in until the read has ended; for a camera with tours the callback replaces it
        // with the configuration that ReadTours returned.
        m_tourCfg = config;
        m_connectionCfg = config;
        if (config) {
            EnsureChannelState(static_cast<int>(channelId));
            SetCurrentChannel(static_cast<int>(channelId));
            SetOnvifDevice(onvif);
            m_abilities = abilities;
            m_camAbility2 = ability2;
        }
        iot = m_iotDevice;
        openTour = m_openTour;
    }
    if (!config) {
        // Four nulls are what OnSlotPTZRead takes as the order to empty the lists and switch the
        // iris buttons off.
        emit OnSignalPTZRead(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    const std::shared_ptr<IPTZManager> manager = m_manager;
    const QString url = IotUrl();
    // Shared by the work and its callback: the first fills it on the command thread, the second
    // reads it afterwards, so neither has to touch the widget's members from the wrong thread.
    auto read = std::make_shared<PtzRead>();
    PostCommand(
        PtzController::Read,
        [manager, iot, url, onvif, read] {
            read->presets = BuildPresetList(manager.get(), iot, url, onvif, &read->presetCfg, &read->names);
            if (iot)
                return 0;
            read->toursRead = true;
            read->tours = BuildTourList(manager.get(), iot, &read->tourCfg);
            return 0;
        },
        [this, config, openTour, read, serial](int) {
            // a newer connection or a release came first: its own read tells
            if (serial != m_connectionSerial)
                return;
            // a camera whose tours cannot be read has no tour configuration from here on; its presets, line
            // scan and patrols still show
            m_presetNames = read->names;
            // For an IoT camera the flag stays false and both configuration pointers keep their
            // values. Otherwise they are set even to null, so a failed read disables the actions
            // that need them.
            if (read->toursRead) {
                m_presetCfg = read->presetCfg;
                m_tourCfg = read->tourCfg;
            }
            // Has to follow the assignments above, because it takes the tour configuration and the
            // preset names from the members. Without an open tour it gives null.
            IVMSList* tourPresets = BuildTourPresetList(openTour, false);
            // Ownership of the lists passes to the receiver. The exchange leaves null behind,
            // otherwise the destructor would release them a second time.
            emit OnSignalPTZRead(config, std::exchange(read->presets, nullptr),
                                 std::exchange(read->tours, nullptr), tourPresets);
            ++m_readsShown;
        });
}

// Builds the editor's rows for one tour. With apply false the caller owns the returned list; with
// apply true the list goes into the model, is released here, and null comes back.
IVMSList* PTZWidget::BuildTourPresetList(int tour, bool apply)
{
    CJXPtzAdvCfg* config = nullptr;
    std::map<unsigned, QString> names;
    {
        config = m_tourCfg;
        names = m_presetNames;
    }
    // An open tour of -1 ends here. The upper limit keeps the cast to uint8_t below from turning,
    // say, 257 into tour 1.
    if (!config || tour < 1 || tour > kMaxPresetNumber)
        return nullptr;
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    const CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(static_cast<uint8_t>(tour));
    if (!item)
        return nullptr;
    const bool isNew = config->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    IVMSList* list = IVMSList::CreateObject();
    for (int j = 0; j < item->get_preset_count(); ++j) {
        const CJXPtzPresetPoint* own = item->get_preset_info(j);
        const int number = own->get_preset_id();
        // Newer configurations carry speed and stay time in the tour's own entry, others in the
        // common preset of the same number. That preset may be missing, so the pointer can be null
        // and each use below tests it.
        const CJXPtzPresetPoint* reference =
            isNew ? own : config->get_preset_cfg()->get_coPreset_info_by_id(number);
        IVMSDataPTZCruiseInfo* row = IVMSDataPTZCruiseInfo::CreateObject();
        row->SetTourPresetId(static_cast<uint32_t>(number));
        row->SetTourIndex(item->get_tour_index());
        row->SetTourSpeed(TourPresetValue(reference != nullptr,
                                          reference ? reference->get_speed_param()->get_cur_value() : 0,
                                          own->GetSpeed()));
        row->SetTourStayTime(TourPresetValue(
            reference != nullptr, reference ? reference->get_dwellTime_param()->get_cur_value() : 0,
            own->GetDWellTime()));
        const auto name = names.find(static_cast<unsigned>(number));
        // A preset the name map does not know, for instance one deleted since the tour was made,
        // still gets a readable numbered text.
        row->SetTourPresetName(name != names.end() ? name->second : NumberedText("K0820_PTZPreSet", number));
        list->Add(row);
        row->Release();
    }
    if (apply) {
        m_tourPresetModel->Clear();
        m_tourPresetModel->SetupModelData(list);
        list->Release();
        return nullptr;
    }
    return list;
}

// Takes ownership of the three lists: each is either released as outdated or installed and then
// released. A null list leaves its model as it was.
void PTZWidget::OnSlotPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo)
{
    auto* presets = static_cast<IVMSList*>(listPresent);
    auto* tours = static_cast<IVMSList*>(listCruise);
    auto* tourPresets = static_cast<IVMSList*>(listCruiseInfo);
    CJXPtzAdvCfg* current = nullptr;
    uint32_t ability2 = 0;
    {
        current = m_connectionCfg;
        ability2 = m_camAbility2;
    }
    // a read that a newer binding overtook brings lists of a channel no longer shown
    if (!ptzadvcfg || ptzadvcfg != current) {
        for (IVMSList* list : {presets, tours, tourPresets})
            if (list)
                list->Release();
        if (!ptzadvcfg) {
            ClearPtzLists();
            ShowRunStates();
            m_ui->m_btnApertureIn->setEnabled(false);
            m_ui->m_btnApertureOut->setEnabled(false);
        }
        return;
    }
    const bool iris = IrisSupported(ability2);
    m_ui->m_btnApertureIn->setEnabled(iris);
    m_ui->m_btnApertureOut->setEnabled(iris);
    if (presets)
        Install(m_presetModel, m_presetDelegate, presets);
    if (tours)
        Install(m_tourModel, m_tourDelegate, tours);
    if (tourPresets) {
        // The tour presets are of another row type without a configured mark, so they bypass
        // Install and its cast.
        m_tourPresetModel->SetupModelData(tourPresets);
        tourPresets->Release();
    }
    // Has to come after the presets are installed, because the line scan row depends on their
    // count; the run states come last, once the rows they mark exist.
    AddLineScanRow();
    BuildPatrolList();
    ShowRunStates();
    PtzChannelInfo channel;
    QByteArray key;
    if (!BoundChannel(channel, key))
        return;
    // the lens's iris type is the camera's answer: read on the channel's command thread
    const std::shared_ptr<IPTZManager> manager = m_manager;
    const int index = channel.index;
    // This answer can only take away: the buttons were already set from the ability bits, and any
    // result other than 1 leaves them so.
    PostCommand(
        PtzController::Read, [manager, index] { return manager->IsIrisTypeZero(index) ? 1 : 0; },
        [this](int fixedIris) {
            if (fixedIris == 1) {
                m_ui->m_btnApertureIn->setEnabled(false);
                m_ui->m_btnApertureOut->setEnabled(false);
            }
        });
}

void PTZWidget::EnsureChannelState(int channelId)
{
    m_runStates.Ensure(channelId);
}

void PTZWidget::SetCurrentChannel(int channelId)
{
    m_currentChannelId = channelId;
}

void PTZWidget::SetOnvifDevice(bool onvif)
{
    m_onvifDevice = onvif;
}

void PTZWidget::AddLineScanRow()
{
    bool onvif = false;
    {
        onvif = m_onvifDevice;
    }
    // The row appears once, and only for a camera that is not ONVIF and shows at least one preset
    // row. The last test keeps a re-read from building it again.
    if (m_presetModel->GetRowCount() == 0 || onvif || m_lineScanModel->GetRowCount() != 0)
        return;
    IVMSList* list = IVMSList::CreateObject();
    list->Add(Row(kLineScanNumber, Tr("K0823_PTZLineScan"), true));
    list->At(0)->Release();
    Install(m_lineScanModel, nullptr, list);
}

void PTZWidget::BuildPatrolList()
{
    int count = 0;
    {
        if (!m_tourCfg)
            return;
        // Patrols come from a count, not from a list on the camera: a count of 5 gives rows 0 to 4
        // with numbers 1 to 5, while 0 gives an empty list.
        count = std::min(m_abilities.Get_MaxSelfStudyNum(), kMaxPresetNumber);
    }
    IVMSList* list = IVMSList::CreateObject();
    for (int number = 1; number <= count; ++number) {
        list->Add(Row(number, NumberedText("K0824_PTZPattern", number), true));
        list->At(list->GetCount() - 1)->Release();
    }
    // Without a delegate the marks go to the model alone, and the same holds for the line scan.
    Install(m_patrolModel, nullptr, list);
}

// Resets all marks first and then sets at most one, from the state kept for the current channel.
// This is how an operation still running shows again after the lists were rebuilt or the channel
// changed.
void PTZWidget::ShowRunStates()
{
    for (PTZDataModel* model : {m_tourModel, m_lineScanModel, m_patrolModel})
        model->SetHighlightedRow(-1);
    for (PTZDelegate* delegate :
         {static_cast<PTZDelegate*>(m_tourDelegate), static_cast<PTZDelegate*>(m_lineScanDelegate),
          static_cast<PTZDelegate*>(m_patrolDelegate)})
        delegate->SetRunningRow(-1, -1);
    m_ui->m_btnHscan->setChecked(false);
    for (PTZDelegate* delegate :
         {m_presetDelegate, static_cast<PTZDelegate*>(m_tourDelegate),
          static_cast<PTZDelegate*>(m_lineScanDelegate), static_cast<PTZDelegate*>(m_patrolDelegate)})
        delegate->SetSelectedRow(0);
    bool has = false;
    RunState state;
    {
        has = m_runStates.Has(m_currentChannelId);
        state = m_runStates.Get(m_currentChannelId);
    }
    if (has) {
        switch (state.kind) {
        case PTZRUN_TOUR:
            MarkRunning(m_tourModel, m_tourDelegate, state.row, state.state == PTZSTATE_TOUR ? 0 : -1);
            break;
        case PTZRUN_LINESCAN:
            // The numbers match the delegate states RunRow passes at the start: 0 for running, 2
            // for an open left border or a recording. Change them in both places together.
            MarkRunning(m_lineScanModel, m_lineScanDelegate, state.row,
                        state.state == PTZSTATE_LINESCAN        ? 0
                        : state.state == PTZSTATE_LINESCAN_LEFT ? 2
                                                                : -1);
            break;
        case PTZRUN_PATROL:
            MarkRunning(m_patrolModel, m_patrolDelegate, state.row,
                        state.state == PTZSTATE_PATROL             ? 0
                        : state.state == PTZSTATE_PATROL_RECORDING ? 2
                                                                   : -1);
            break;
        case PTZRUN_HSCAN:
            m_ui->m_btnHscan->setChecked(true);
            break;
        default:
            break;
        }
    }
    for (QTableView* table :
         {m_ui->m_tablePreset, m_ui->m_tableCruise, m_ui->m_listAutoScan, m_ui->m_tablePatrol})
        table->viewport()->update();
}

// Called with -1 for both row and state to remove the mark. Model and delegate each keep their own
// copy of the row, so they have to be set together.
void PTZWidget::MarkRunning(PTZDataModel* model, PTZDelegate* delegate, int row, int state)
{
    model->SetHighlightedRow(row);
    delegate->SetRunningRow(state < 0 && row < 0 ? -1 : row, state);
    if (auto* view = qobject_cast<QAbstractItemView*>(delegate->GetView()))
        view->viewport()->update();
}

void PTZWidget::ClearPtzLists()
{
    for (PTZDataModel* model : {m_presetModel, m_lineScanModel, m_tourModel, m_patrolModel}) {
        model->ClearConfiguredRows();
        model->Clear();
    }
    m_tourPresetModel->Clear();
    // The run states go with the rows they point to; ShowRunStates, called next by OnSlotPTZRead,
    // then finds nothing to mark.
    m_runStates.Clear();
    m_presetNames.clear();
}

void PTZWidget::ShowTourEditor(bool on)
{
    m_ui->widget->setVisible(on);
    m_ui->widget_3->setVisible(on);
    m_ui->m_tableCruiseInfo->setVisible(on);
}

// Lets the connection go and selects the channel again, so the lists come fresh from the camera
// after a write. The pointers are dropped before the selection, so that no action can use the old
// configuration meanwhile.
void PTZWidget::ReRead(bool presets)
{
    m_manager->ReleaseConnection(false);
    // a read still under way tells of the connection just let go
    ++m_connectionSerial;
    {
        if (presets)
            m_presetCfg = nullptr;
        else
            m_tourCfg = nullptr;
        // the other pointer names the same configuration, which the release hands to the reaper
        m_presetCfg = nullptr;
        m_tourCfg = nullptr;
        m_connectionCfg = nullptr;
    }
    OnChnSelect();
}
