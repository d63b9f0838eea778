/*
 * Shows the channels of incoming alarms in a grid of video cells that closes them again after a
 * set time. Process is the way in: it filters the event by the popup settings, has the grid choose
 * a cell, opens the channel there and starts the cell's countdown. m_grid decides which channel
 * stands where, the panel shows it and m_timers holds the countdowns; all three go by the same
 * cell index, so a move must reach them together through ApplyMoves. m_mutex is held while alarms,
 * timeouts, closing, stream switches and device changes work on them. The window is a single
 * instance that hides when closed and is shown again by the next alarm.
 */
#include "eventcenter/popup/AlarmPopup.h"

#include "ui_AlarmPopup.h"

#include "cell/panel/Cell.h"
#include "cell/video/VideoSettings.h"
#include "eventcenter/preview/AlarmChannel.h"
#include "settings/config/SysConfigPage.h"
#include "settings/popup/PopupConfig.h"

#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/VideoPanelLayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinWidth = 1080;
constexpr int kMinHeight = 720;
constexpr int kConfigWidth = 280;
constexpr int kConfigWidthMaximized = 350;
constexpr int kConfigSlideMs = 300;
constexpr int kMovementNone = 2;
constexpr int kFirstPage = 1;

QPointer<AlarmPopup>& Single()
{
    // A QPointer turns null by itself when the parent widget deletes the popup, so GetInstance
    // never hands out a dangling pointer.
    static QPointer<AlarmPopup> popup;
    return popup;
}

QString Text(const char* key)
{
    return QCoreApplication::translate("AlarmPopup", key);
}

JXC::PopupOption Options(PopupConfig* config)
{
    // Read anew at each call, so a changed setting takes effect with the next alarm without being
    // passed on.
    JXC::PopupOption option;
    config->GetPopupOption(option);
    return option;
}
} // namespace

void AlarmPopup::CreateInstance(QWidget* parent, JXCServer* server)
{
    // A second call keeps the existing popup and ignores its own parent and server.
    if (Single())
        return;
    Single() = new AlarmPopup(parent, server);
}

AlarmPopup* AlarmPopup::GetInstance()
{
    return Single();
}

void AlarmPopup::DestroyInstance()
{
    delete Single().data();
    Single() = nullptr;
}

AlarmPopup::AlarmPopup(QWidget* parent, JXCServer* server)
    : ZODUD::FramelessForm(parent, Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      JXCDispatcher(QStringLiteral("AlarmPopup"), {3}), m_server(server),
      m_ui(std::make_unique<Ui::AlarmPopup>()), m_groups(IVMSList::CreateObject())
{
    setObjectName(QStringLiteral("AlarmPopupWindow"));
    auto* form = new QWidget();
    // Has to run before the lines below, which build on the widgets it creates.
    m_ui->setupUi(form);
    SetMainWidget(form);
    SetTitle(Text("K9361_Popup_Popup"));
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(true);

    // Hidden but while it slides in over the window's right edge.
    m_config = new PopupConfig(this);
    m_config->hide();
    auto* centralLayout = new QVBoxLayout(m_ui->centralWidget);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AlarmPopupPanel(m_ui->centralWidget);
    centralLayout->addWidget(m_panel);

    // Kept apart from the settings for OnDeviceChanged, which reopens channels without reading the
    // options.
    m_stream = Options(m_config).streamType;
    // The lock is the settings': a change made on the settings page (its defaults too) holds at once.
    m_grid.SetLockSource([config = m_config] { return Options(config).lockLayout; });
    ApplyLayout();
    InitLayout();
    // Sets the lock box before its signal is connected, so taking over the stored lock does not
    // write it back to the settings.
    UpdateDisplay();
    connect(m_ui->btnset, &QToolButton::clicked, this, &AlarmPopup::OnConfigPage);
    connect(m_ui->locklayout, &QCheckBox::stateChanged, this, &AlarmPopup::OnLayoutLock);
    connect(m_config, &PopupConfig::SigUpdateDisplay, this, &AlarmPopup::UpdateDisplay);
    // the defaults restored on the settings page may have cleared the lock
    connect(m_config, &PopupConfig::SigData2UI, this, &AlarmPopup::UpdateDisplay);
    connect(m_config, &PopupConfig::SigStreamSwitch, this, &AlarmPopup::OnStreamSwitch);
    connect(m_config, &PopupConfig::SigDeviceChanged, this, &AlarmPopup::OnDeviceChanged);
    m_ui->locklayout->setText(Text("K9362_Popup_LockLayout"));
    m_ui->btnset->setToolTip(Text("K4760_Set"));
    m_ui->btnset->setIcon(QIcon(QStringLiteral(":res/default/image/common/settings.png")));
    m_settingsListener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        return long(OnVideoSettingsChanged(int(code)));
    }));
    // The page calls this listener until it is detached, which the destructor does first.
    SysConfigPage::Attach(m_settingsListener.get());

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Starts in the same state as after a close: hidden, with no cell in use and no timer.
    OnClose();
}

AlarmPopup::~AlarmPopup()
{
    // Detached before the rest is torn down, because the callback reaches into this object and its
    // panel.
    SysConfigPage::Detach(m_settingsListener.get());
    // Runs here while the panel and the timers, which are child objects, still exist; the base
    // class deletes them later.
    OnWndClose();
}

void AlarmPopup::InitLayout()
{
    const JXC::PopupOption option = Options(m_config);
    // A locked layout comes back with the window count it was locked at.
    m_grid.InitLayout(option.lockLayout, option.lockedWindowCount);
    ApplyLayout();
}

int AlarmPopup::OnVideoSettingsChanged(int kind)
{
    if (!m_panel)
        return -1;
    if (kind == SysConfigPage::KindVideo)
        VideoSettings::Apply(m_panel, true);
    return 0;
}

bool AlarmPopup::AdjustGridNum(bool add)
{
    std::vector<std::pair<int, int>> moves;
    // When the grid refuses, nothing has been handed to the panel; otherwise the moves it reports
    // must be carried out, or the cells would show other channels than the grid believes.
    if (!m_grid.AdjustGridNum(add, &moves))
        return false;
    ApplyMoves(moves);
    return true;
}

JXCServer* AlarmPopup::Server() const
{
    // The server given at creation wins. Without one the application's server is asked for at each
    // call, which may still be null.
    if (m_server)
        return m_server;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

int AlarmPopup::OnDataInitEvent(VMSAppEvent* event)
{
    // The groups are in place before the base handles the event, ready for GroupOf at the first
    // alarm.
    LoadGroups();
    return JXCDispatcher::OnDataInitEvent(event);
}

int AlarmPopup::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Changes of other categories, and those arriving before the popup is ready, end here with 0
    // and do not reach the base.
    if (!IsReady() || event->GetCategory() != VMS_CAT_GROUP)
        return 0;
    OnGroupChanged(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return JXCDispatcher::OnDataChangeEvent(event);
}

namespace {
// The default group shows under its translated name wherever it is listed.
void NameDefaultGroup(IVMSData* record)
{
    // The cast leaves null records and those that are not groups untouched, so callers need not
    // check first.
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    if (group && group->GetID() == IVMSDataGRP::kDefaultGroupId)
        group->SetName(QCoreApplication::translate("QObject", "K6927_DefaultGroup"));
}
} // namespace

void AlarmPopup::LoadGroups()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    // Every group, the default one and those after it too: a channel may be in any of them.
    for (int i = 0; i < groups->GetCount(); ++i) {
        NameDefaultGroup(groups->At(i));
        m_groups->Add(groups->At(i));
    }
}

void AlarmPopup::OnGroupChanged(int operation, IVMSData* record, IVMSData* second)
{
    if (!record || record->GetObjectID() != VMS_OBJ_GRP)
        return;
    switch (operation) {
    case VMS_NOTIFY_ADD:
        NameDefaultGroup(record);
        m_groups->Add(record);
        break;
    case VMS_NOTIFY_DELETE:
        m_groups->Del(record->GetID());
        break;
    case VMS_NOTIFY_MODIFY:
        // For a change, second supplies the id to take out and record is what goes in; without
        // second the list stays as it is.
        if (second) {
            NameDefaultGroup(record);
            // Out before in: both may carry the same id, and the other order could remove the new
            // record.
            m_groups->Del(second->GetID());
            m_groups->Add(record);
        }
        break;
    default:
        break;
    }
}

uint32_t AlarmPopup::GroupOf(int deviceId, int channel) const
{
    for (int i = 0; i < m_groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(m_groups->At(i));
        // The first group that lists the channel wins when several do. 0 means that no group has
        // it.
        if (group && !group->GetItems(VMS_OBJ_GRP_VIDEO_ITEM, uint32_t(deviceId), channel).empty())
            return group->GetID();
    }
    return 0;
}

void AlarmPopup::Process(IVMSEvent* event)
{
    if (!event)
        return;
    const JXC::PopupOption option = Options(m_config);
    if (!option.enabled)
        return;
    const int device = static_cast<int>(event->GetDevID());
    const int channel = event->GetChnID();
    // An empty channel list in the settings lets no alarm through, since a channel must be listed
    // to pop up.
    if (device < 0 || !option.channels.contains(qMakePair(device, channel)))
        return;
    CJXGuard guard(m_mutex);
    const AlarmPopupGrid::Key key{device, channel};
    int cell = m_grid.Find(key);
    if (cell >= 0) {
        m_grid.Touch(cell);
        // A repeated alarm does not reopen the video: the countdown starts over from its full
        // length and the cell is selected.
        StartTimer(cell, option.autoCloseSeconds);
        m_panel->SelectCell(cell);
    } else {
        // Place may change the number of cells. The count from before tells whether the panel
        // needs a new layout, which must be there before a channel is opened in a new cell.
        const int before = m_grid.CellCount();
        const AlarmPopupGrid::Placement placement = m_grid.Place();
        if (placement.evicted >= 0) {
            // The evicted channel's countdown has to go, or it would close the new channel ahead
            // of time.
            DropTimer(placement.evicted);
            if (Cell* old = m_panel->GetCellByIndex(placement.evicted))
                old->CloseCell();
            m_panel->SetCellName(placement.evicted, QString());
        }
        if (m_grid.CellCount() != before)
            ApplyLayout();
        cell = placement.cell;
        if (cell >= 0 && OpenCell(device, channel, option.streamType, cell)) {
            // Claimed after the channel has opened, so InUse and KeyOf speak of channels that are
            // really shown.
            m_grid.Claim(cell, key);
            StartTimer(cell, option.autoCloseSeconds);
        } else if (cell >= 0) {
            // Nothing could be shown: the cell stays free and the grid fits what is shown.
            ApplyMoves(m_grid.Release(cell));
        }
    }
    if (isHidden())
        show();
    raise();
    activateWindow();
}

bool AlarmPopup::OpenCell(int deviceId, int channel, int stream, int cell)
{
    QString name;
    // On failure the cell's name and the selection stay as they were, and the caller decides what
    // becomes of the cell.
    if (!OpenAlarmChannel(Server(), m_panel, deviceId, channel, stream, cell, &name,
                          GroupOf(deviceId, channel)))
        return false;
    m_panel->SetCellName(cell, name);
    m_panel->SelectCell(cell);
    return true;
}

void AlarmPopup::StartTimer(int cell, int seconds)
{
    // A reference into m_timers, so the timer created below is stored for the cell and reused by
    // later alarms.
    QTimer*& timer = m_timers[size_t(cell)];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &AlarmPopup::OnTimeout);
    }
    timer->stop();
    // 30 seconds give 30000 ms; 0 or a negative setting is raised to one second, so a cell does
    // not close the moment it opens.
    timer->setInterval(qMax(1, seconds) * 1000);
    timer->start();
}

void AlarmPopup::DropTimer(int cell)
{
    QTimer*& timer = m_timers[size_t(cell)];
    if (!timer)
        return;
    timer->stop();
    // Not deleted directly: on a timeout this timer is the sender whose signal is still being
    // delivered. Clearing the slot makes the next StartTimer create a new one.
    timer->deleteLater();
    timer = nullptr;
}

void AlarmPopup::CloseCell(int cell)
{
    // Leaves the timers alone, so the caller drops them first, as OnWndClose does. CloseCell takes
    // no lock of its own; its callers hold m_mutex.
    if (cell == kAllCells) {
        m_panel->CloseAllCells();
        for (int each = 0; each < m_panel->GetCellCount(); ++each)
            m_panel->SetCellName(each, QString());
        m_grid.ReleaseAll();
        ApplyLayout();
        return;
    }
    // Before Release, whose moves may bring another channel's timer to this index; dropping it
    // afterwards would stop the wrong countdown.
    DropTimer(cell);
    if (Cell* window = m_panel->GetCellByIndex(cell))
        window->CloseCell();
    m_panel->SetCellName(cell, QString());
    ApplyMoves(m_grid.Release(cell));
}

void AlarmPopup::ApplyMoves(const std::vector<std::pair<int, int>>& moves)
{
    for (const auto& move : moves) {
        // The countdown travels with its channel: for the move (3, 1) the timer of cell 3 goes to
        // slot 1, and its timeout then closes cell 1, where the channel now stands.
        std::swap(m_timers[size_t(move.first)], m_timers[size_t(move.second)]);
        Cell* from = m_panel->GetCellByIndex(move.first, true);
        Cell* to = m_panel->GetCellByIndex(move.second, true);
        m_panel->ExchangeCells(from, to);
    }
    // The layout comes last, as the grid may have shrunk and the moves still refer to cells beyond
    // the new count.
    ApplyLayout();
}

void AlarmPopup::ApplyLayout()
{
    // The predefined layout of the cell count on the panel's first page, with that many cells in use.
    const int count = m_grid.CellCount();
    // A count without a predefined layout leaves the panel's present split as it is.
    if (const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(uint32_t(count)))
        m_panel->SetSplitLayout(*layout, kFirstPage, count);
    if (count == 1)
        m_panel->SelectCell(0);
}

void AlarmPopup::OnTimeout()
{
    CJXGuard guard(m_mutex);
    // Timers do not know their cell, since moves change it; the sender is looked up among the
    // slots at the moment it fires.
    auto* timer = qobject_cast<QTimer*>(sender());
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        // The test for null matters because free slots are null too, and a failed cast would
        // otherwise match the first of them.
        if (m_timers[size_t(cell)] == timer && timer) {
            CloseCell(cell);
            return;
        }
    }
}

void AlarmPopup::OnWndClose()
{
    CJXGuard guard(m_mutex);
    // All slots are cleared, not just those the panel shows, before the cells are closed together.
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell)
        DropTimer(cell);
    CloseCell(kAllCells);
}

void AlarmPopup::OnClose()
{
    m_config->hide();
    OnWndClose();
    // Dropping these two flags lets the next alarm bring the window up at its normal size.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    SetMovementMode(kMovementNone);
    hide();
}

void AlarmPopup::OnConfigPage()
{
    // The same button opens and closes the page.
    if (m_config->isVisible()) {
        m_config->hide();
        return;
    }
    QWidget* form = GetMainWidget();
    const int width = isMaximized() ? kConfigWidthMaximized : kConfigWidth;
    m_config->setFixedSize(width, form->height() - 2);
    // The page is a child of the window while centralWidget sits inside the form, so its top is
    // converted to window coordinates.
    const int top = form->mapTo(this, QPoint(0, 0)).y() + m_ui->centralWidget->y();
    auto* slide = new QPropertyAnimation(m_config, "pos", m_config);
    slide->setDuration(kConfigSlideMs);
    slide->setStartValue(QPoint(this->width(), top));
    // In a window 1080 wide, x runs from 1080 to 800; maximized at 1920, from 1920 to 1570.
    slide->setEndValue(QPoint(this->width() - width, top));
    // Placed outside the right edge before it is shown, so it does not flash up at its last
    // position.
    m_config->move(this->width(), top);
    m_config->show();
    m_config->raise();
    // The animation frees itself when it ends; each opening creates a new one.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlarmPopup::OnLayoutLock(int lockState)
{
    // The settings keep the lock, and the split number only while locked.
    emit m_config->SigLayoutChanged(lockState == Qt::Checked, m_panel->GetSplitLayout().GetCellCount());
}

void AlarmPopup::UpdateDisplay()
{
    // A change of the box reaches OnLayoutLock, which hands the lock back to the settings with the grid
    // count shown.
    m_ui->locklayout->setChecked(Options(m_config).lockLayout);
}

void AlarmPopup::OnStreamSwitch(int nStream)
{
    CJXGuard guard(m_mutex);
    // Remembered so that a later device change reopens channels in the new stream.
    m_stream = nStream;
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        // Opens the channel again in its own cell. The grid keeps its keys and the countdowns run
        // on.
        if (m_grid.InUse(cell))
            OpenCell(m_grid.KeyOf(cell).first, m_grid.KeyOf(cell).second, nStream, cell);
    }
}

// A channel that opens again keeps its cell and the rest of its countdown; one that cannot be
// opened is closed just as for a deleted device.
void AlarmPopup::OnDeviceChanged(int type, uint devid)
{
    CJXGuard guard(m_mutex);
    // Keys are collected first and cells are closed afterwards, so the search does not run over a
    // grid that is changing under it.
    std::vector<AlarmPopupGrid::Key> shown;
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        if (m_grid.InUse(cell) && m_grid.KeyOf(cell).first == static_cast<int>(devid))
            shown.push_back(m_grid.KeyOf(cell));
    }
    // Closing a cell may shrink the grid and move the device's other channels to cells passed already:
    // each channel is looked up again where it stands now.
    for (const AlarmPopupGrid::Key& key : shown) {
        const int cell = m_grid.Find(key);
        // The channel has already left the grid, so nothing remains to be done for it.
        if (cell < 0)
            continue;
        // Changed access data: the channel starts again. A deleted device frees its cells and timers.
        if (type != 0 || !OpenCell(key.first, key.second, m_stream, cell))
            CloseCell(cell);
    }
}

void AlarmPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // with a modifier held it closes nothing (the base would close on any Escape)
        if (event->modifiers() == Qt::NoModifier)
            OnClose();
        return;
    }
    ZODUD::FramelessForm::keyPressEvent(event);
}

void AlarmPopup::resizeEvent(QResizeEvent*)
{
    // The page's size and position are worked out when it opens and would not fit the new window
    // size; the next click works them out again.
    m_config->hide();
}
