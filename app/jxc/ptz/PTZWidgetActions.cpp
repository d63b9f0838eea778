// The row actions of the PTZ panel's lists: presets called, stored and deleted, tours run, edited and
// deleted, the line scan bounded and run, patrols recorded and run.
#include "ptz/PTZWidget.h"
#include "ui_PTZWidget.h"

#include "ptz/AddPresetDlg.h"
#include "ptz/PtzController.h"
#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "ptz/PtzRecords.h"

#include "JXBase/CJXUrl.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "Plimsa/MessageBox.h"
#include "VAZavu/JXPtzCommand.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCoreApplication>
#include <QTableView>

#include <cstring>
#include <iterator>

using namespace PtzPanelRules;

namespace {
// Goes out as p1 in all four line scan commands, where tours and patrols send the number of the
// clicked row instead.
constexpr int kLineScanNumber = 1;
// OnPresetRowSet checks against this before it narrows the number to uint8_t; 256 would otherwise
// wrap to 0 and name another preset.
constexpr int kMaxPresetNumber = 255;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// Gives -1 when the model has no record at that row, so a caller can test for a negative number
// instead of a pointer. The cast is unchecked: pass only models whose rows are IVMSDataPTZ, not
// the tour preset model.
int PTZWidget::RowNumber(PTZDataModel* model, int row) const
{
    auto* record = static_cast<IVMSDataPTZ*>(model->GetRowData(row));
    return record ? record->GetPtzNumber() : -1;
}

// Every list's delegate reports here, so the table pointer tells which list was clicked and the
// action index which button. An index outside a list's range, or an unknown table, does nothing.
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
        // The action index is the position in this array: 0 starts, 1 stops, 2 opens the editor, 3
        // removes. The order has to match the delegate's buttons, so a new entry also needs the
        // bound below raised.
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
        // Here 2 and 3 are the left and right border, so their order matters: the right border is
        // accepted only after the left one has been set.
        void (PTZWidget::*actions[])(int) = {&PTZWidget::StartLineScan, &PTZWidget::StopLineScan,
                                             &PTZWidget::SetLineScanLeftBorder,
                                             &PTZWidget::SetLineScanRightBorder};
        if (action >= 0 && action < 4)
            (this->*actions[action])(row);
    }
}

// The delegate keeps the selected row, and going to, storing and deleting a preset all compare the
// clicked row with it. The repaint shows the new selection.
void PTZWidget::OnPresetRowSelected(const QModelIndex& index)
{
    m_presetDelegate->SetSelectedRow(index.row());
    m_ui->m_tablePreset->viewport()->update();
}

// Only the name column reacts. The table has its edit triggers switched off, so the explicit
// edit() call at the end is the one way shown here into the name editor, and only rows not yet
// configured reach it.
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
    // This runs on every double click; the unique connection keeps OnPresetAdd from being called
    // several times for one change of text.
    connect(m_presetEditor, &PTZLineEdit::TextChanged, this, &PTZWidget::OnPresetAdd, Qt::UniqueConnection);
    m_ui->m_tablePreset->edit(index);
}

// Changes only the row's record and sends nothing. The typed name stays there as UTF-8 until
// OnPresetRowSet reads it back and stores the preset on the camera.
void PTZWidget::OnPresetAdd(int row, const QString& strText)
{
    auto* record = static_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(row));
    if (record && !record->IsConfigured())
        record->SetPtzName(strText.toUtf8());
}

// Makes one blocking CGI call and uses none of the widget's members, so the command thread can run
// it. The word picks the call: "goto", "add", and any other word deletes. True means the call
// returned 0.
bool PTZWidget::IotPresetRequest(const QString& url, const char* which, int number, const QString& name)
{
    JXCGIIOTPreset entry;
    std::memset(&entry, 0, sizeof entry);
    entry.number = number;
    // A null name means the command needs none and the zeroed field stays as it is. Encoding comes
    // before the handle is created, so a name that cannot be encoded returns with nothing to free.
    if (!name.isNull() && !EncodeIotPresetName(name, entry.name))
        return false;
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, url.toUtf8().constData()) != 0)
        return false;
    int rc = -1;
    if (std::strcmp(which, "goto") == 0)
        rc = JXCGIConfigIOTPresetGoto(handle, &entry);
    else if (std::strcmp(which, "add") == 0)
        rc = JXCGIConfigAddPreset(handle, &entry);
    else
        rc = JXCGIConfigDeletePreset(handle, &entry);
    // The result is already in rc, so the handle is freed on one path whichever call was made and
    // whether or not it succeeded.
    JXCGIConfigDelete(handle);
    return rc == 0;
}

// Folds two refusals into one -1: the row is not the selected one, or it has no record. Callers
// need a single test before they send anything.
int PTZWidget::SelectedPresetNumber(int row) const
{
    return row == m_presetDelegate->GetSelectedRow() ? RowNumber(m_presetModel, row) : -1;
}

void PTZWidget::OnPresetRowGoto(int row)
{
    const int number = SelectedPresetNumber(row);
    if (number < 0)
        return;
    if (m_iotDevice) {
        const QString url = IotUrl();
        // The lambda holds copies of the URL and number, because it runs later on another thread,
        // when the selection or the bound camera may have changed.
        PostCommand(PtzController::IotPreset,
                    [url, number] { return IotPresetRequest(url, "goto", number, QString()) ? 0 : -1; });
        return;
    }
    CJXPtzAdvCfg* config = Config(true);
    if (!CanStartOperation() || !config)
        return;
    // a special preset of type 1 or 2 changes what the camera reports: the channel is read again after it
    bool rereads = false;
    // Special presets are looked up by their own id. If number is 34 and the special list has an
    // entry with id 34 and type 2, the channel is read again afterwards; with type 3 it is not.
    const CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
    for (int j = 0; j < presets->get_spPreset_num(); ++j) {
        const CJXPtzPresetPoint* special = presets->get_info_from_special_preset(j);
        if (special->get_preset_id() == number &&
            (special->get_preset_type() == 1 || special->get_preset_type() == 2))
            rereads = true;
    }
    // The command holds its own shared pointer, so the manager outlives the call even if the
    // widget lets go of it in the meantime.
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::Control,
        [manager, number] {
            // The preset number travels as the third argument here, with 0 before it, unlike
            // RunRow, which puts its number second and 0 third.
            return manager->PtzControl(JXPTZ_GOTO_PRESET, 0, number, 0, false,
                                       QString::fromLatin1(kPtzProtocolName), nullptr, false)
                       ? 0
                       : -1;
        },
        [this, rereads](int) {
            if (rereads)
                ReRead(true);
        });
}

// Stores the camera's present position under the row's number. Only the selected row counts, and
// only while it is not configured, so an existing preset is not overwritten from here.
void PTZWidget::OnPresetRowSet(int row)
{
    if (row != m_presetDelegate->GetSelectedRow())
        return;
    auto* record = static_cast<IVMSDataPTZ*>(m_presetModel->GetRowData(row));
    if (!record || record->IsConfigured())
        return;
    const int number = record->GetPtzNumber();
    QString name = QString::fromUtf8(record->GetPtzName());
    // A row whose name was never edited gets the numbered default text, so the camera is not sent
    // an empty name and the duplicate check below has something to compare.
    if (name.isEmpty())
        name = NumberedText("K0820_PTZPreSet", number);
    if (m_iotDevice) {
        const QString url = IotUrl();
        // The add request carries number 0 and the name; the row's own number is not sent. The
        // list is then read anew, which shows where the preset ended up.
        PostCommand(
            PtzController::IotPreset, [url, name] { return IotPresetRequest(url, "add", 0, name) ? 0 : -1; },
            [this](int result) {
                IotPresetChanged(result == 0, "K2354_Success", "K4774_PresetAddSuccess", "K2356_Fail",
                                 "K6404_OperationFail");
            });
        return;
    }
    CJXPtzAdvCfg* config = Config(true);
    if (!config || number < 1 || number > kMaxPresetNumber)
        return;
    // the camera's presets are read again first: a name it already has is refused
    constexpr int kNameExists = 1;
    const std::shared_ptr<IPTZManager> manager = m_manager;
    // The work returns one of three results to the callback: 0 when stored, 1 when the name is
    // taken, -1 for a lost connection or a refused write. Message boxes and lists are touched only
    // in the callback.
    PostCommand(
        PtzController::PresetWrite,
        [manager, config, number, name] {
            // the configuration is the connection's: edited only while that connection stays bound
            const IPTZManager::ConfigHold hold(manager.get(), config);
            if (!hold)
                return -1;
            if (CJXPtzAdvCfg* fresh = manager->ReadPresets()) {
                const CJXPtzPresetPointCfg* presets = fresh->get_preset_cfg();
                for (int j = 0; j < presets->get_coPreset_num(); ++j) {
                    // The comparison is exact, upper and lower case included: with "Gate" on the
                    // camera, "gate" is still accepted. Names are compared as decoded text, not as
                    // bytes.
                    if (QString::fromUtf8(presets->get_info_from_common_preset(j)->get_preset_name()) == name)
                        return kNameExists;
                }
            }
            CJXPtzPresetPoint point;
            point.set_channel_index(0);
            // The narrowing loses nothing, because the number was checked to lie between 1 and 255
            // before the command was posted.
            point.set_preset_id(static_cast<uint8_t>(number));
            point.get_speed_param()->set_cur_value(5);
            point.get_dwellTime_param()->set_cur_value(5);
            point.set_preset_name(name.toUtf8().constData());
            CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
            presets->add_coPreset_info(point);
            // SetPreset receives only the configuration, so this index is what points it at the
            // entry to write. With three presets before the add, the count becomes 4 and the index
            // 3.
            presets->set_last_changed_coPreset_index(presets->get_coPreset_num() - 1);
            return manager->SetPreset(config) ? 0 : -1;
        },
        [this](int result) {
            if (result == kNameExists) {
                NotifyFailure("K4776_PresetExist");
            } else if (result == 0) {
                Notify("K2354_Success", "K4774_PresetAddSuccess", 0);
                ReRead(true);
            } else {
                NotifyFailure("K6404_OperationFail");
            }
        });
}

// Deletes the selected preset by CGI on an IoT camera and through the configuration elsewhere.
// Both ways read the list again after success and leave it as it is after a failure.
void PTZWidget::OnPresetRowDelete(int row)
{
    const int number = SelectedPresetNumber(row);
    if (number < 0)
        return;
    if (m_iotDevice) {
        const QString url = IotUrl();
        PostCommand(
            PtzController::IotPreset,
            [url, number] { return IotPresetRequest(url, "delete", number, QString()) ? 0 : -1; },
            [this](int result) {
                IotPresetChanged(result == 0, "K4602_LbTitle", "K4775_PresetDeleteSuccess", "K4602_LbTitle",
                                 "K6456_FailedToDelete");
            });
        return;
    }
    CJXPtzAdvCfg* config = Config(true);
    if (!config)
        return;
    // The row gives a preset number, but the configuration marks changes by position: presets 1, 4
    // and 9 put number 4 at index 1. A negative index means the camera's list lacks it, so nothing
    // is sent.
    const int index = config->get_preset_cfg()->get_coPreset_index_by_id(number);
    if (index < 0)
        return;
    config->get_preset_cfg()->set_last_changed_coPreset_index(index);
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::PresetWrite, [manager, config] { return manager->DeletePreset(config) ? 0 : -1; },
        [this](int result) {
            if (result == 0) {
                Notify("K4602_LbTitle", "K4775_PresetDeleteSuccess", 0);
                ReRead(true);
            } else {
                Notify("K4602_LbTitle", "K6456_FailedToDelete", 1);
            }
        });
}

// Common end of an IoT add or delete. After success the connection is released and the channel
// selected again, which rebuilds the list from the camera; after a failure only the message
// appears.
void PTZWidget::IotPresetChanged(bool done, const char* title, const char* text, const char* failTitle,
                                 const char* failText)
{
    if (!done) {
        Notify(failTitle, failText, 1);
        return;
    }
    Notify(title, text, 0);
    m_manager->ReleaseConnection(false);
    OnChnSelect();
}

// Puts the credentials into a local copy, so m_cgiUrl itself stays without them. The result
// contains the password: use it for the request only and keep it out of logs and messages.
QString PTZWidget::IotUrl() const
{
    CJXUrl url(m_cgiUrl);
    url.SetUser(m_user.toUtf8().constData(), m_password.toUtf8().constData());
    return url.GetURLFull().ToQString();
}

// May be null, before the first read or after ReRead has dropped the pointers, so callers have to
// test it before use.
CJXPtzAdvCfg* PTZWidget::Config(bool presets)
{
    return presets ? m_presetCfg : m_tourCfg;
}

// Sends one start or stop command and, once it has succeeded, records the new run state and
// repaints the row. Every tour, line scan and patrol action goes through here; they differ only in
// the RowRun they pass.
void PTZWidget::RunRow(PTZDataModel* model, PTZDelegate* delegate, int row, int p1, const RowRun& run)
{
    if (run.selectedOnly && row != delegate->GetSelectedRow())
        return;
    // A negative fromState marks an action that begins something and so needs the panel to be
    // idle. Otherwise it names the state that must be running: with tour row 2 under way, a stop
    // clicked on row 3 returns without sending.
    if (run.fromState < 0) {
        if (!CanStartOperation())
            return;
    } else {
        // a stop acts only on the row whose operation runs
        const RunState state = CurrentState();
        if (state.state != run.fromState || state.row != row)
            return;
    }
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::Control,
        [manager, run, p1] {
            return manager->PtzControl(static_cast<unsigned>(run.code), p1, 0, run.p3, false,
                                       run.protocol ? QString::fromLatin1(kPtzProtocolName) : QString(),
                                       nullptr, false)
                       ? 0
                       : -1;
        },
        [this, model, delegate, row, run](int result) {
            if (result != 0) {
                NotifyFailure("K6404_OperationFail");
                return;
            }
            // A run kind of none means the action ends the operation, so row and delegate state
            // both become -1. Otherwise the row is marked with 0 while it runs, or 2 while a
            // border or recording is open.
            const bool idle = run.kind == PTZRUN_NONE;
            // The state changes only here, after the camera has accepted the command; a failed
            // start leaves the panel as idle as it was.
            SetRunState(run.kind, run.state, idle ? -1 : row);
            MarkRunning(model, delegate, idle ? -1 : row, idle ? -1 : run.delegateState);
        });
}

void PTZWidget::OnCruiseSelect(const QModelIndex& index)
{
    m_tourDelegate->SetSelectedRow(index.row());
    m_ui->m_tabCruise->update();
    m_ui->m_tableCruise->viewport()->update();
}

void PTZWidget::StartPtzTour(int row)
{
    // The braces fill RowRun by position: command, p3, selected row only, state required, run
    // kind, new state, delegate state, protocol name sent. Starting and stopping a tour share one
    // command and differ in p3.
    RunRow(m_tourModel, m_tourDelegate, row, RowNumber(m_tourModel, row),
           {JXPTZ_TOUR, kJXPtzTourStart, true, -1, PTZRUN_TOUR, PTZSTATE_TOUR, 0, true});
}

void PTZWidget::StopPtzTour(int row)
{
    RunRow(m_tourModel, m_tourDelegate, row, RowNumber(m_tourModel, row),
           {JXPTZ_TOUR, kJXPtzTourStop, true, PTZSTATE_TOUR, PTZRUN_NONE, PTZSTATE_IDLE, -1, true});
}

// Swaps the tour list for the editor of the selected tour. A tour that is running on this row is
// not opened.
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
    {
        // Has to be set while the editor is open: OnCruiseAdd adds to this tour, and
        // ApplyConnection uses it to rebuild the editor's rows after a re-read.
        m_openTour = number;
    }
    // With true the rows go straight into the editor's model and the returned pointer is null, so
    // there is no list to release here.
    BuildTourPresetList(number, true);
}

void PTZWidget::RemovePtzTour(int row)
{
    if (row != m_tourDelegate->GetSelectedRow())
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K6880_DeleteCurise"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    // State and configuration are fetched after the question is answered. The dialog runs its own
    // event loop, so a tour started or a connection replaced while it was open is seen here.
    const RunState state = CurrentState();
    if (state.state == PTZSTATE_TOUR && state.row == row) {
        NotifyFailure("K6879_CruiseRunning");
        return;
    }
    CJXPtzAdvCfg* config = Config(false);
    if (!config)
        return;
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    // DeleteTour is given only the configuration, so the tour to remove is marked in it by
    // position, found from the row's tour number.
    tours->set_last_changed_tour_index(
        tours->find_tourPresetIndex_by_id(static_cast<uint8_t>(RowNumber(m_tourModel, row))));
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::TourWrite, [manager, config] { return manager->DeleteTour(config) ? 0 : -1; },
        [this](int result) { TourWritten(result); });
}

// Shared end of every tour write. Success drops the connection and reads the channel again, so the
// lists show what the camera holds and not what was edited locally.
void PTZWidget::TourWritten(int result)
{
    if (result == 0) {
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
    // With -1 no tour is open, and BuildTourPresetList then returns nothing, so later reads leave
    // the hidden editor alone.
    m_openTour = -1;
}

void PTZWidget::OnCruiseAdd(bool)
{
    CJXPtzAdvCfg* config = nullptr;
    CJXPtzAbbi abilities;
    std::map<unsigned, QString> names;
    {
        config = m_tourCfg;
        abilities = m_abilities;
        names = m_presetNames;
    }
    if (!config)
        return;
    // The rows shown count against the camera's limit: with a limit of 16, the sixteenth preset is
    // still accepted and the seventeenth refused before the dialog opens.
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
    // The map is ordered by preset number, so the texts are too. The choice is turned back into a
    // number by position, and so nothing may be sorted or left out here.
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
    // With presets 1, 4 and 9 in the map, choice 1 steps once from the beginning and gives preset
    // 4.
    const unsigned number = std::next(names.begin(), chosen)->first;
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(static_cast<uint8_t>(m_openTour));
    int index = -1;
    // A tour the configuration does not have yet is created first. With two tours present the new
    // one becomes the third, its index is 2, and the pointer is fetched again because the list
    // holds the entry to fill.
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
    // Speed and stay time are written both as plain values and as parameters, since
    // BuildTourPresetList passes both forms to TourPresetValue when it fills a row.
    point.SetSpeed(static_cast<uint32_t>(dialog.GetSpeedValue()));
    point.SetDWellTime(static_cast<uint32_t>(dialog.GetStayTimeValue()));
    point.get_dwellTime_param()->set_cur_value(static_cast<uint32_t>(dialog.GetStayTimeValue()));
    point.set_preset_id(static_cast<uint8_t>(number));
    point.get_speed_param()->set_cur_value(static_cast<uint32_t>(dialog.GetSpeedValue()));
    item->add_preset_info(point);
    // Two marks guide AddTourPreset: the tour's index set above and, within that tour, the
    // position of the preset just appended at the end.
    item->set_last_changed_tourPreset_index(item->get_preset_count() - 1);
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::TourWrite, [manager, config] { return manager->AddTourPreset(config) ? 0 : -1; },
        [this](int result) { TourWritten(result); });
}

void PTZWidget::OnCruiseDel(bool)
{
    // Qt gives row -1 for an invalid index, which is what the table returns when no row is
    // current.
    const int row = m_ui->m_tableCruiseInfo->currentIndex().row();
    if (row < 0) {
        NotifyFailure("K6883_SelectPreset");
        return;
    }
    RemoveTourPreset(row);
}

void PTZWidget::RemoveTourPreset(int row)
{
    CJXPtzAdvCfg* config = Config(false);
    auto* record = static_cast<IVMSDataPTZCruiseInfo*>(m_tourPresetModel->GetRowData(row));
    if (!config || !record)
        return;
    const auto tour = static_cast<uint8_t>(record->GetTourIndex());
    CJXPtzTourInfo* tours = config->get_tour_cfg()->get_tour_info();
    CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(tour);
    const int index = tours->find_tourPresetIndex_by_id(tour);
    // The row doubles as the position within the tour, because BuildTourPresetList adds rows in
    // the tour's own order. This check stops a row that no longer fits the configuration.
    if (index == -1 || !item || row >= item->get_preset_count())
        return;
    tours->set_last_changed_tour_index(index);
    item->set_last_changed_tourPreset_index(row);
    if (ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K6884_DeletePreset"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::TourWrite, [manager, config] { return manager->DeleteTourPreset(config) ? 0 : -1; },
        [this](int result) { TourWritten(result); });
}

// The line scan's actions act on its row whichever was clicked last.
void PTZWidget::StartLineScan(int row)
{
    RunRow(m_lineScanModel, m_lineScanDelegate, row, kLineScanNumber,
           {JXPTZ_LINESCAN_START, 0, false, -1, PTZRUN_LINESCAN, PTZSTATE_LINESCAN, 0, true});
}

void PTZWidget::StopLineScan(int row)
{
    RunRow(m_lineScanModel, m_lineScanDelegate, row, kLineScanNumber,
           {JXPTZ_LINESCAN_STOP, 0, false, PTZSTATE_LINESCAN, PTZRUN_NONE, PTZSTATE_IDLE, -1, true});
}

void PTZWidget::SetLineScanLeftBorder(int row)
{
    // Setting the left border occupies the panel like a running operation: the state stays on the
    // left border, shown as delegate state 2, until the right border is set. The border commands
    // go out without the protocol name.
    RunRow(m_lineScanModel, m_lineScanDelegate, row, kLineScanNumber,
           {JXPTZ_LINESCAN_LEFT, 0, false, -1, PTZRUN_LINESCAN, PTZSTATE_LINESCAN_LEFT, 2, false});
}

void PTZWidget::SetLineScanRightBorder(int row)
{
    // Requires the left border's state on the same row and returns the panel to idle, so a right
    // border clicked first sends nothing.
    RunRow(m_lineScanModel, m_lineScanDelegate, row, kLineScanNumber,
           {JXPTZ_LINESCAN_RIGHT, 0, false, PTZSTATE_LINESCAN_LEFT, PTZRUN_NONE, PTZSTATE_IDLE, -1, false});
}

// The selected row matters beyond its looks: all four patrol actions are refused for any other
// row.
void PTZWidget::OnPatrolSelect(const QModelIndex& index)
{
    m_patrolDelegate->SetSelectedRow(index.row());
    m_ui->m_tabPatrol->update();
    m_ui->m_tablePatrol->viewport()->update();
}

void PTZWidget::StartPatrol(int row)
{
    RunRow(m_patrolModel, m_patrolDelegate, row, RowNumber(m_patrolModel, row),
           {JXPTZ_PATROL_START, 0, true, -1, PTZRUN_PATROL, PTZSTATE_PATROL, 0, true});
}

void PTZWidget::StopPatrol(int row)
{
    RunRow(m_patrolModel, m_patrolDelegate, row, RowNumber(m_patrolModel, row),
           {JXPTZ_PATROL_STOP, 0, true, PTZSTATE_PATROL, PTZRUN_NONE, PTZSTATE_IDLE, -1, true});
}

void PTZWidget::StartPatrolRecord(int row)
{
    // Recording has a state of its own, so StopPatrol does not end it and StopPatrolRecord does
    // not end a patrol that is merely running.
    RunRow(m_patrolModel, m_patrolDelegate, row, RowNumber(m_patrolModel, row),
           {JXPTZ_PATROL_RECORD_START, 0, true, -1, PTZRUN_PATROL, PTZSTATE_PATROL_RECORDING, 2, true});
}

void PTZWidget::StopPatrolRecord(int row)
{
    RunRow(
        m_patrolModel, m_patrolDelegate, row, RowNumber(m_patrolModel, row),
        {JXPTZ_PATROL_RECORD_STOP, 0, true, PTZSTATE_PATROL_RECORDING, PTZRUN_NONE, PTZSTATE_IDLE, -1, true});
}
