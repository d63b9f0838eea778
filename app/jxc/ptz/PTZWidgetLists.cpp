// The panel's lists: presets, tours with their editor, the line scan and patrols, and their row actions.
#include "ptz/PTZWidget.h"
#include "ui_PTZWidget.h"

#include "ptz/AddPresetDlg.h"
#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "ptz/PtzRecords.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/JXPrintf.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "VAZavu/JXPtzCommand.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

#include <cstring>
#include <iterator>

using namespace PtzPanelRules;

namespace {
constexpr char kPtzProtocolName[] = "PTZ-D";
constexpr int kNumberColumnWidth = 40;
constexpr int kTourInfoColumnWidth = 20;
constexpr int kLineScanNumber = 1;
constexpr int kMaxPresetNumber = 255;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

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
    model->ClearConfiguredRows();
    if (delegate)
        delegate->ClearConfiguredRows();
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

void PTZWidget::InitTable(QAbstractItemView* table)
{
    auto* view = static_cast<QTableView*>(table);
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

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
    table->setItemDelegateForColumn(1, m_presetEditor);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PTZWidget::InitCruiseTable()
{
    m_tourModel = new PTZDataModel(this);
    m_tourDelegate = new PTZCruiseDelegate(m_ui->m_tableCruise, this);
    InitListTable(m_ui->m_tableCruise, m_tourModel, m_tourDelegate, true);
    ShowTourEditor(false);
    connect(m_ui->m_tableCruise, &QTableView::clicked, this, &PTZWidget::OnCruiseSelect);
}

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
    m_ui->m_btnPresetUp->hide();
    m_ui->m_btnPresetDown->hide();
}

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

// --- reading (worker thread until OnSlotPTZRead) ---

void PTZWidget::OnPTZReady(CJXPtzAdvCfg* config)
{
    JXPrintf("OnPTZReady!!!!\n");
    {
        CJXGuard guard(m_lock);
        m_tourCfg = config;
        if (config) {
            m_abilities = *config->get_ptz_abbi();
            m_camAbility2 = config->GetCamAbility2();
        }
    }
    if (!config) {
        emit OnSignalPTZRead(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    IVMSList* presets = BuildPresetList();
    IVMSList* tours = BuildTourList();
    IVMSList* tourPresets = BuildTourPresetList(m_openTour, false);
    emit OnSignalPTZRead(config, presets, tours, tourPresets);
}

IVMSList* PTZWidget::BuildPresetList()
{
    IVMSList* list = IVMSList::CreateObject();
    if (m_iotDevice) {
        JXCGIIOTPreset entries[kJXCGIIOTPresetSlots];
        std::memset(entries, 0, sizeof entries);
        QUrl url(m_cgiUrl);
        url.setUserName(m_user);
        url.setPassword(m_password);
        JXCGIHANDLE handle = nullptr;
        if (JXCGIConfigCreate(&handle, url.toString(QUrl::FullyEncoded).toUtf8().constData()) == 0)
            JXCGIConfigGetIOTPresetList(handle, entries);
        std::map<unsigned, QString> names;
        for (int i = 0; i < kJXCGIIOTPresetSlots; ++i) {
            const int number = entries[i].number;
            if (number != 0) {
                QString text =
                    QString::fromUtf8(entries[i].name, static_cast<int>(qstrnlen(entries[i].name, 128)));
                if (text.isEmpty())
                    text = NumberedText("K0820_PTZPreSet", number);
                names[static_cast<unsigned>(number)] = text;
                list->Add(Row(number, text, true));
            } else {
                list->Add(Row(i + 1, QString(), false));
            }
            list->At(list->GetCount() - 1)->Release();
        }
        JXCGIConfigDelete(handle);
        CJXGuard guard(m_lock);
        m_presetNames = names;
        return list;
    }
    CJXPtzAdvCfg* config = m_manager->ReadPresets();
    bool onvif = false;
    {
        CJXGuard guard(m_lock);
        m_presetCfg = config;
        onvif = m_onvifDevice;
    }
    if (!config) {
        list->Release();
        return nullptr;
    }
    std::map<unsigned, QString> names;
    for (const PtzRow& row : BuildPresetRows(*config->get_preset_cfg(), onvif, names)) {
        list->Add(Row(row.number, row.name, row.configured));
        list->At(list->GetCount() - 1)->Release();
    }
    CJXGuard guard(m_lock);
    m_presetNames = names;
    return list;
}

IVMSList* PTZWidget::BuildTourList()
{
    if (m_iotDevice)
        return nullptr;
    CJXPtzAdvCfg* config = m_manager->ReadTours();
    {
        CJXGuard guard(m_lock);
        m_tourCfg = config;
    }
    if (!config)
        return nullptr;
    IVMSList* list = IVMSList::CreateObject();
    for (const PtzRow& row : BuildTourRows(*config)) {
        list->Add(Row(row.number, row.name, row.configured));
        list->At(list->GetCount() - 1)->Release();
    }
    return list;
}

IVMSList* PTZWidget::BuildTourPresetList(int tour, bool apply)
{
    CJXPtzAdvCfg* config = nullptr;
    std::map<unsigned, QString> names;
    {
        CJXGuard guard(m_lock);
        config = m_tourCfg;
        names = m_presetNames;
    }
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

void PTZWidget::OnSlotPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo)
{
    auto* presets = static_cast<IVMSList*>(listPresent);
    auto* tours = static_cast<IVMSList*>(listCruise);
    auto* tourPresets = static_cast<IVMSList*>(listCruiseInfo);
    CJXPtzAdvCfg* current = nullptr;
    uint32_t ability2 = 0;
    {
        CJXGuard guard(m_lock);
        current = m_tourCfg;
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
        m_tourPresetModel->SetupModelData(tourPresets);
        tourPresets->Release();
    }
    AddLineScanRow();
    BuildPatrolList();
    ShowRunStates();
    if (m_boundView && m_manager->IsIrisTypeZero(0)) {
        m_ui->m_btnApertureIn->setEnabled(false);
        m_ui->m_btnApertureOut->setEnabled(false);
    }
}

void PTZWidget::AddLineScanRow()
{
    bool onvif = false;
    {
        CJXGuard guard(m_lock);
        onvif = m_onvifDevice;
    }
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
        CJXGuard guard(m_lock);
        if (!m_tourCfg)
            return;
        count = std::min(m_abilities.Get_MaxSelfStudyNum(), kMaxPresetNumber);
    }
    IVMSList* list = IVMSList::CreateObject();
    for (int number = 1; number <= count; ++number) {
        list->Add(Row(number, NumberedText("K0824_PTZPattern", number), true));
        list->At(list->GetCount() - 1)->Release();
    }
    Install(m_patrolModel, nullptr, list);
}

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
        CJXGuard guard(m_lock);
        has = m_runStates.Has(m_currentChannelId);
        state = m_runStates.Get(m_currentChannelId);
    }
    if (has) {
        switch (state.kind) {
        case PTZRUN_TOUR:
            MarkRunning(m_tourModel, m_tourDelegate, state.row, state.state == PTZSTATE_TOUR ? 0 : -1);
            break;
        case PTZRUN_LINESCAN:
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
    CJXGuard guard(m_lock);
    m_runStates.Clear();
    m_presetNames.clear();
}

void PTZWidget::ShowTourEditor(bool on)
{
    m_ui->widget->setVisible(on);
    m_ui->widget_3->setVisible(on);
    m_ui->m_tableCruiseInfo->setVisible(on);
}

void PTZWidget::ReRead(bool presets)
{
    m_manager->ReleaseConnection(false);
    {
        CJXGuard guard(m_lock);
        if (presets)
            m_presetCfg = nullptr;
        else
            m_tourCfg = nullptr;
        // the other pointer names the same configuration, which the release hands to the reaper
        m_presetCfg = nullptr;
        m_tourCfg = nullptr;
    }
    OnChnSelect();
}

// --- row actions (GUI thread) ---

int PTZWidget::RowNumber(PTZDataModel* model, int row) const
{
    auto* record = static_cast<IVMSDataPTZ*>(model->GetRowData(row));
    return record ? record->GetPtzNumber() : -1;
}

void PTZWidget::OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action)
{
    const int row = index.row();
    if (table == m_ui->m_tablePreset) {
        if (action == 0)
            OnPresetRowGoto(row);
        else if (action == 1)
            OnPresetRowSet(row);
        else if (action == 2)
            OnPresetRowDelete(row);
    } else if (table == m_ui->m_tableCruise) {
        void (PTZWidget::*actions[])(int) = {&PTZWidget::StartPtzTour, &PTZWidget::StopPtzTour,
                                             &PTZWidget::OpenPtzTour, &PTZWidget::RemovePtzTour};
        if (action >= 0 && action < 4)
            (this->*actions[action])(row);
    } else if (table == m_ui->m_tablePatrol) {
        void (PTZWidget::*actions[])(int) = {&PTZWidget::StartPatrol, &PTZWidget::StopPatrol,
                                             &PTZWidget::StartPatrolRecord, &PTZWidget::StopPatrolRecord};
        if (action >= 0 && action < 4)
            (this->*actions[action])(row);
    } else if (table == m_ui->m_listAutoScan) {
        void (PTZWidget::*actions[])(int) = {&PTZWidget::StartLineScan, &PTZWidget::StopLineScan,
                                             &PTZWidget::SetLineScanLeftBorder,
                                             &PTZWidget::SetLineScanRightBorder};
        if (action >= 0 && action < 4)
            (this->*actions[action])(row);
    }
}

void PTZWidget::OnPresetRowSelected(const QModelIndex& index)
{
    m_presetDelegate->SetSelectedRow(index.row());
    m_ui->m_tablePreset->viewport()->update();
}

void PTZWidget::OnPresetDoubleClicked(const QModelIndex& index)
{
    if (index.column() != 1)
        return;
    auto* record = static_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(index.row()));
    if (!record)
        return;
    if (record->IsConfigured()) {
        m_presetEditor->SetEditable(false);
        return;
    }
    m_presetEditor->SetEditable(true);
    connect(m_presetEditor, &PTZLineEdit::TextChanged, this, &PTZWidget::OnPresetAdd, Qt::UniqueConnection);
    m_ui->m_tablePreset->edit(index);
}

void PTZWidget::OnPresetAdd(int row, const QString& strText)
{
    auto* record = static_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(row));
    if (record && !record->IsConfigured())
        record->SetPtzName(strText.toUtf8());
}

bool PTZWidget::IotPresetCall(const char* which, int number, const QString& name)
{
    JXCGIIOTPreset entry;
    std::memset(&entry, 0, sizeof entry);
    entry.number = number;
    if (!name.isNull() && !EncodeIotPresetName(name, entry.name))
        return false;
    QUrl url(m_cgiUrl);
    url.setUserName(m_user);
    url.setPassword(m_password);
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, url.toString(QUrl::FullyEncoded).toUtf8().constData()) != 0)
        return false;
    int rc = -1;
    if (std::strcmp(which, "goto") == 0)
        rc = JXCGIConfigIOTPresetGoto(handle, &entry);
    else if (std::strcmp(which, "add") == 0)
        rc = JXCGIConfigAddPreset(handle, &entry);
    else
        rc = JXCGIConfigDeletePreset(handle, &entry);
    JXCGIConfigDelete(handle);
    return rc == 0;
}

void PTZWidget::OnPresetRowGoto(int row)
{
    if (row != m_presetDelegate->GetSelectedRow())
        return;
    const int number = RowNumber(m_presetModel, row);
    if (number < 0)
        return;
    if (m_iotDevice) {
        IotPresetCall("goto", number, QString());
        return;
    }
    CJXPtzAdvCfg* config = nullptr;
    {
        CJXGuard guard(m_lock);
        config = m_presetCfg;
    }
    if (!CanStartOperation() || !config)
        return;
    m_manager->PtzControl(JXPTZ_GOTO_PRESET, 0, number, 0, false, QString::fromLatin1(kPtzProtocolName),
                          nullptr, false);
    const CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
    for (int j = 0; j < presets->get_spPreset_num(); ++j) {
        const CJXPtzPresetPoint* special = presets->get_info_from_special_preset(j);
        if (special->get_preset_id() == number &&
            (special->get_preset_type() == 1 || special->get_preset_type() == 2)) {
            ReRead(true);
            return;
        }
    }
}

void PTZWidget::OnPresetRowSet(int row)
{
    if (row != m_presetDelegate->GetSelectedRow())
        return;
    auto* record = static_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(row));
    if (!record || record->IsConfigured())
        return;
    const int number = record->GetPtzNumber();
    QString name = QString::fromUtf8(record->GetPtzName());
    if (name.isEmpty())
        name = NumberedText("K0820_PTZPreSet", number);
    if (m_iotDevice) {
        if (!IotPresetCall("add", 0, name)) {
            NotifyFailure("K6404_OperationFail");
            return;
        }
        Notify("K2354_Success", "K4774_PresetAddSuccess", 0);
        m_manager->ReleaseConnection(false);
        OnChnSelect();
        return;
    }
    CJXPtzAdvCfg* config = nullptr;
    {
        CJXGuard guard(m_lock);
        config = m_presetCfg;
    }
    if (!config || number < 1 || number > kMaxPresetNumber)
        return;
    CJXPtzAdvCfg* fresh = m_manager->ReadPresets();
    if (fresh) {
        const CJXPtzPresetPointCfg* presets = fresh->get_preset_cfg();
        for (int j = 0; j < presets->get_coPreset_num(); ++j) {
            if (QString::fromUtf8(presets->get_info_from_common_preset(j)->get_preset_name()) == name) {
                NotifyFailure("K4776_PresetExist");
                return;
            }
        }
    }
    CJXPtzPresetPoint point;
    point.set_channel_index(0);
    point.set_preset_id(static_cast<uint8_t>(number));
    point.get_speed_param()->set_cur_value(5);
    point.get_dwellTime_param()->set_cur_value(5);
    point.set_preset_name(name.toUtf8().constData());
    CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
    presets->add_coPreset_info(point);
    presets->set_last_changed_coPreset_index(presets->get_coPreset_num() - 1);
    if (m_manager->SetPreset(config)) {
        Notify("K2354_Success", "K4774_PresetAddSuccess", 0);
        ReRead(true);
    } else {
        NotifyFailure("K6404_OperationFail");
    }
}

void PTZWidget::OnPresetRowDelete(int row)
{
    if (row != m_presetDelegate->GetSelectedRow())
        return;
    const int number = RowNumber(m_presetModel, row);
    if (number < 0)
        return;
    if (m_iotDevice) {
        if (!IotPresetCall("delete", number, QString())) {
            Notify("K4602_LbTitle", "K6456_FailedToDelete", 1);
            return;
        }
        Notify("K4602_LbTitle", "K4775_PresetDeleteSuccess", 0);
        m_manager->ReleaseConnection(false);
        OnChnSelect();
        return;
    }
    CJXPtzAdvCfg* config = nullptr;
    {
        CJXGuard guard(m_lock);
        config = m_presetCfg;
    }
    if (!config)
        return;
    const int index = config->get_preset_cfg()->get_coPreset_index_by_id(number);
    if (index < 0)
        return;
    config->get_preset_cfg()->set_last_changed_coPreset_index(index);
    if (m_manager->DeletePreset(config)) {
        Notify("K4602_LbTitle", "K4775_PresetDeleteSuccess", 0);
        ReRead(true);
    } else {
        Notify("K4602_LbTitle", "K6456_FailedToDelete", 1);
    }
}

bool PTZWidget::RunRowCommand(int code, int p1, int p3, const QString& protocol)
{
    if (m_manager->PtzControl(static_cast<unsigned>(code), p1, 0, p3, false, protocol, nullptr, false))
        return true;
    NotifyFailure("K6404_OperationFail");
    return false;
}

void PTZWidget::OnCruiseSelect(const QModelIndex& index)
{
    m_tourDelegate->SetSelectedRow(index.row());
    m_ui->m_tabCruise->update();
    m_ui->m_tableCruise->viewport()->update();
}

void PTZWidget::StartPtzTour(int row)
{
    if (row != m_tourDelegate->GetSelectedRow() || !CanStartOperation())
        return;
    if (RunRowCommand(JXPTZ_TOUR, RowNumber(m_tourModel, row), kJXPtzTourStart,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_TOUR, PTZSTATE_TOUR, row);
        MarkRunning(m_tourModel, m_tourDelegate, row, 0);
    }
}

void PTZWidget::StopPtzTour(int row)
{
    const RunState state = CurrentState();
    if (row != m_tourDelegate->GetSelectedRow() || state.state != PTZSTATE_TOUR || state.row != row)
        return;
    if (RunRowCommand(JXPTZ_TOUR, RowNumber(m_tourModel, row), kJXPtzTourStop,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_NONE, PTZSTATE_IDLE, -1);
        MarkRunning(m_tourModel, m_tourDelegate, -1, -1);
    }
}

void PTZWidget::OpenPtzTour(int row)
{
    if (row != m_tourDelegate->GetSelectedRow())
        return;
    const RunState state = CurrentState();
    if (state.state == PTZSTATE_TOUR && state.row == row) {
        CanStartOperation();
        return;
    }
    const int number = RowNumber(m_tourModel, row);
    m_ui->m_tableCruise->hide();
    ShowTourEditor(true);
    m_ui->label->setText(NumberedText("K0821_PTZCruise", number));
    m_openTour = number;
    BuildTourPresetList(number, true);
}

void PTZWidget::RemovePtzTour(int row)
{
    if (row != m_tourDelegate->GetSelectedRow())
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K6880_DeleteCurise"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    const RunState state = CurrentState();
    if (state.state == PTZSTATE_TOUR && state.row == row) {
        NotifyFailure("K6879_CruiseRunning");
        return;
    }
    CJXPtzAdvCfg* config = nullptr;
    {
        CJXGuard guard(m_lock);
        config = m_tourCfg;
    }
    if (!config)
        return;
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    tours->set_last_changed_tour_index(
        tours->find_tourPresetIndex_by_id(static_cast<uint8_t>(RowNumber(m_tourModel, row))));
    if (m_manager->DeleteTour(config)) {
        Notify("K4712_Success", "K6403_OperationSuccess", 0);
        ReRead(false);
    } else {
        NotifyFailure("K6404_OperationFail");
    }
}

void PTZWidget::OnBtnReturn(bool)
{
    ShowTourEditor(false);
    m_ui->m_tableCruise->show();
    m_ui->tabWidget->setCurrentIndex(1);
    m_openTour = -1;
}

void PTZWidget::OnCruiseAdd(bool)
{
    CJXPtzAdvCfg* config = nullptr;
    CJXPtzAbbi abilities;
    std::map<unsigned, QString> names;
    {
        CJXGuard guard(m_lock);
        config = m_tourCfg;
        abilities = m_abilities;
        names = m_presetNames;
    }
    if (!config)
        return;
    if (m_tourPresetModel->GetRowCount() >= abilities.Get_MaxPresetNumPerTour()) {
        NotifyFailure("K6881_UpperLimit");
        return;
    }
    if (names.empty()) {
        NotifyFailure("K6882_NoPreset");
        return;
    }
    AddPresetDlg dialog(this);
    QStringList texts;
    for (const auto& name : names)
        texts.append(name.second);
    dialog.SetPresetItems(texts);
    dialog.SetSpeedRange(abilities.Get_MinPresetSpeed(), abilities.Get_MaxPresetSpeed(),
                         abilities.Get_SpeedChangeable() != 0);
    dialog.SetStayTimeRange(abilities.Get_MinDwellTime(), abilities.Get_MaxDwellTime());
    dialog.SetSpeedValue(abilities.Get_DefaultTourSpeedValue());
    dialog.SetStayTimeValue(abilities.Get_MinDwellTime());
    if (dialog.exec(ZODUD::ShowModalWindow) == 0)
        return;
    // a choice outside the list names no preset: nothing is sent
    const int chosen = dialog.GetPresetIndex();
    if (chosen < 0 || chosen >= static_cast<int>(names.size()))
        return;
    const unsigned number = std::next(names.begin(), chosen)->first;
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(static_cast<uint8_t>(m_openTour));
    int index = -1;
    if (item) {
        index = tours->find_tourPresetIndex_by_id(static_cast<uint8_t>(m_openTour));
    } else {
        CJXPtzTourPresetInfo created;
        created.set_tour_index(static_cast<uint8_t>(m_openTour));
        tours->add_tour_item_info(created);
        index = tours->get_tour_total_num() - 1;
        item = tours->get_tour_item_info(index);
    }
    tours->set_last_changed_tour_index(index);
    CJXPtzPresetPoint point;
    point.SetSpeed(static_cast<uint32_t>(dialog.GetSpeedValue()));
    point.SetDWellTime(static_cast<uint32_t>(dialog.GetStayTimeValue()));
    point.get_dwellTime_param()->set_cur_value(static_cast<uint32_t>(dialog.GetStayTimeValue()));
    point.set_preset_id(static_cast<uint8_t>(number));
    point.get_speed_param()->set_cur_value(static_cast<uint32_t>(dialog.GetSpeedValue()));
    item->add_preset_info(point);
    item->set_last_changed_tourPreset_index(item->get_preset_count() - 1);
    if (m_manager->AddTourPreset(config)) {
        Notify("K4712_Success", "K6403_OperationSuccess", 0);
        ReRead(false);
    } else {
        NotifyFailure("K6404_OperationFail");
    }
}

void PTZWidget::OnCruiseDel(bool)
{
    const int row = m_ui->m_tableCruiseInfo->currentIndex().row();
    if (row < 0) {
        NotifyFailure("K6883_SelectPreset");
        return;
    }
    RemoveTourPreset(row);
}

void PTZWidget::RemoveTourPreset(int row)
{
    CJXPtzAdvCfg* config = nullptr;
    {
        CJXGuard guard(m_lock);
        config = m_tourCfg;
    }
    auto* record = static_cast<IVMSDataPTZCruiseInfo*>(m_tourPresetModel->GetRowData(row));
    if (!config || !record)
        return;
    const auto tour = static_cast<uint8_t>(record->GetTourIndex());
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(tour);
    const int index = tours->find_tourPresetIndex_by_id(tour);
    if (index == -1 || !item || row >= item->get_preset_count())
        return;
    tours->set_last_changed_tour_index(index);
    item->set_last_changed_tourPreset_index(row);
    if (ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K6884_DeletePreset"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    if (m_manager->DeleteTourPreset(config)) {
        Notify("K4712_Success", "K6403_OperationSuccess", 0);
        ReRead(false);
    } else {
        NotifyFailure("K6404_OperationFail");
    }
}

void PTZWidget::StartLineScan(int row)
{
    if (!CanStartOperation())
        return;
    if (RunRowCommand(JXPTZ_LINESCAN_START, kLineScanNumber, 0, QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_LINESCAN, PTZSTATE_LINESCAN, row);
        MarkRunning(m_lineScanModel, m_lineScanDelegate, row, 0);
    }
}

void PTZWidget::StopLineScan(int row)
{
    const RunState state = CurrentState();
    if (state.state != PTZSTATE_LINESCAN || state.row != row)
        return;
    if (RunRowCommand(JXPTZ_LINESCAN_STOP, kLineScanNumber, 0, QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_NONE, PTZSTATE_IDLE, -1);
        MarkRunning(m_lineScanModel, m_lineScanDelegate, -1, -1);
    }
}

void PTZWidget::SetLineScanLeftBorder(int row)
{
    if (!CanStartOperation())
        return;
    if (RunRowCommand(JXPTZ_LINESCAN_LEFT, kLineScanNumber, 0, QString())) {
        SetRunState(PTZRUN_LINESCAN, PTZSTATE_LINESCAN_LEFT, row);
        MarkRunning(m_lineScanModel, m_lineScanDelegate, row, 2);
    }
}

void PTZWidget::SetLineScanRightBorder(int row)
{
    const RunState state = CurrentState();
    if (state.state != PTZSTATE_LINESCAN_LEFT || state.row != row)
        return;
    if (RunRowCommand(JXPTZ_LINESCAN_RIGHT, kLineScanNumber, 0, QString())) {
        SetRunState(PTZRUN_NONE, PTZSTATE_IDLE, -1);
        MarkRunning(m_lineScanModel, m_lineScanDelegate, -1, -1);
    }
}

void PTZWidget::OnPatrolSelect(const QModelIndex& index)
{
    m_patrolDelegate->SetSelectedRow(index.row());
    m_ui->m_tabPatrol->update();
    m_ui->m_tablePatrol->viewport()->update();
}

void PTZWidget::StartPatrol(int row)
{
    if (row != m_patrolDelegate->GetSelectedRow() || !CanStartOperation())
        return;
    if (RunRowCommand(JXPTZ_PATROL_START, RowNumber(m_patrolModel, row), 0,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_PATROL, PTZSTATE_PATROL, row);
        MarkRunning(m_patrolModel, m_patrolDelegate, row, 0);
    }
}

void PTZWidget::StopPatrol(int row)
{
    const RunState state = CurrentState();
    if (row != m_patrolDelegate->GetSelectedRow() || state.state != PTZSTATE_PATROL || state.row != row)
        return;
    if (RunRowCommand(JXPTZ_PATROL_STOP, RowNumber(m_patrolModel, row), 0,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_NONE, PTZSTATE_IDLE, -1);
        MarkRunning(m_patrolModel, m_patrolDelegate, -1, -1);
    }
}

void PTZWidget::StartPatrolRecord(int row)
{
    if (row != m_patrolDelegate->GetSelectedRow() || !CanStartOperation())
        return;
    if (RunRowCommand(JXPTZ_PATROL_RECORD_START, RowNumber(m_patrolModel, row), 0,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_PATROL, PTZSTATE_PATROL_RECORDING, row);
        MarkRunning(m_patrolModel, m_patrolDelegate, row, 2);
    }
}

void PTZWidget::StopPatrolRecord(int row)
{
    const RunState state = CurrentState();
    if (row != m_patrolDelegate->GetSelectedRow() || state.state != PTZSTATE_PATROL_RECORDING ||
        state.row != row)
        return;
    if (RunRowCommand(JXPTZ_PATROL_RECORD_STOP, RowNumber(m_patrolModel, row), 0,
                      QString::fromLatin1(kPtzProtocolName))) {
        SetRunState(PTZRUN_NONE, PTZSTATE_IDLE, -1);
        MarkRunning(m_patrolModel, m_patrolDelegate, -1, -1);
    }
}
