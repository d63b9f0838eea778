/*
 * Draws and drives the cells of a video wall: a view with children only lays them out, a view
 * without paints one cell or pane and its status lines. A drop is resolved to a channel and bound
 * according to m_kind, as a camera in a wall pane or as a decoder output in an editor cell.
 * Commands copy what they need on the GUI thread and run on the decoder's queue; answers are
 * checked against the view's present window or pending output before they change what is shown.
 * Polled wall states land in m_states and go through OnGetWallCfg, which may rebuild the split.
 */
#include "videowall/DecoderView.h"

#include "base/DevicesStatusServices.h"
#include "group/JXCGroupTreeView.h"
#include "group/JXCGroupTreeViewEmap.h"
#include "ui_DecoderView.h"
#include "videowall/DecoderCommands.h"
#include "videowall/DecoderQueue.h"
#include "videowall/DecoderRules.h"
#include "videowall/WallServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QQueue>
#include <QResizeEvent>

#include <cstring>
#include <utility>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kOnline = 1;
constexpr int kRightPreview = 9;
constexpr int kNotifyFailure = 1;
const QString kPicture = QStringLiteral(":res/default/image/videowall/unbind.png");
const QString kUnbindIcon = QStringLiteral(":res/default/image/common/close.png");

using WindowList = std::pair<int, std::vector<WallWindowState>>;

JXCServer* Server()
{
    return WallServices::Server();
}

// Looks the text up in the QObject translation context, not in one of DecoderView's own.
QString TrMenu(const char* text)
{
    return QObject::tr(text);
}
} // namespace

DecoderView::DecoderView(QWidget* parent) : QWidget(parent), m_ui(new Ui::DecoderView)
{
    m_ui->setupUi(this);
    InitView();
}

// Only the form is deleted by hand: child views go with their Qt parent, an owned window with its
// unique_ptr, and a borrowed window stays with its owner.
DecoderView::~DecoderView()
{
    delete m_ui;
}

// Runs for child views too, as EnsureChild builds them with the same constructor. The toolbar
// stays hidden until something is bound.
void DecoderView::InitView()
{
    m_border = QColor(QStringLiteral("#191A1E"));
    m_fill = QColor(QStringLiteral("#787878"));
    m_selectedBorder = QColor(QStringLiteral("#FF0000"));
    m_selectedFill = QColor(QStringLiteral("#5C5C5C"));
    m_picture = QPixmap(DAVIrovude::FindImage(kPicture));
    m_ui->unbindBtn->setIcon(QIcon(DAVIrovude::FindImage(kUnbindIcon)));
    // the application's button padding would push the icon out of the 16-pixel button
    m_ui->unbindBtn->setStyleSheet(
        QStringLiteral("QPushButton { padding: 0px; margin: 0px; min-height: 0px; }"));
    m_ui->toolbar->hide();
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->unbindBtn, &QPushButton::clicked, this, &DecoderView::OnUnBindClick);
    connect(this, &QWidget::customContextMenuRequested, this, &DecoderView::OnMenuPopup);
    // The view listens to its own signal: StartWallCfgQuery emits it on the GUI thread, so
    // OnGetWallCfg runs inside the emit.
    connect(this, &DecoderView::onGetWallCfg, this, &DecoderView::OnGetWallCfg);
}

QPushButton* DecoderView::UnbindButton() const
{
    return m_ui->unbindBtn;
}

// ---- Structure and layout --------------------------------------------------------------------------------

void DecoderView::SetSelectable(bool selectable)
{
    // The view needs the flag for the selection in eventFilter, its direct children for the
    // picture paintEvent draws in an empty cell.
    m_selectable = selectable;
    for (DecoderView* child : m_children)
        child->m_selectable = selectable;
    update();
}

// Creates whatever children are missing up to index n. Existing ones are reused, so a child keeps
// its window and lines when the layout changes around it.
DecoderView* DecoderView::EnsureChild(int n)
{
    while (m_children.size() <= n) {
        auto* child = new DecoderView(this);
        child->m_kind = m_kind;
        child->m_placeholder = m_placeholder;
        // Lets the parent see mouse presses on the child, which its eventFilter turns into the
        // selection.
        child->installEventFilter(this);
        m_children.append(child);
        // A child added to a parent that is already visible stays hidden until it is shown.
        child->show();
    }
    return m_children.at(n);
}

// Lays the children out row by row and numbers them from 1. Counts of zero or less leave the
// present layout alone. The counts are remembered because resizeEvent repeats the layout with
// them.
void DecoderView::SetGrid(int columns, int rows)
{
    if (columns <= 0 || rows <= 0)
        return;
    m_columns = columns;
    m_rows = rows;
    const int cells = columns * rows;
    for (int j = 0; j < cells; ++j) {
        DecoderView* child = EnsureChild(j);
        const QRect cell = DecoderRules::GridCell(width(), height(), columns, rows, j);
        child->m_number = j + 1;
        child->setGeometry(cell);
        // The toolbar is placed by hand, one pixel inside the border that paintEvent draws.
        child->m_ui->toolbar->setGeometry(1, 1, cell.width() - 2, DecoderRules::kToolbarHeight);
    }
    // Surplus children are shrunk to nothing, not deleted, so a later larger grid finds them
    // again: going from 4 x 4 to 2 x 2 leaves children 4 to 15 at size zero.
    for (int j = cells; j < m_children.size(); ++j) {
        m_children.at(j)->setGeometry(0, 0, 0, 0);
        m_children.at(j)->m_ui->toolbar->setGeometry(0, 0, -1, -1);
    }
    update();
}

// Lays out the 3/4 pane and its seven small neighbours. It leaves m_columns and m_rows as they
// were, so resizeEvent has to recognise this layout by m_previewMode.
void DecoderView::LayoutEight()
{
    constexpr int kEight = 8;
    for (int j = 0; j < kEight; ++j) {
        DecoderView* child = EnsureChild(j);
        const QRect cell = DecoderRules::EightCell(width(), height(), j);
        child->m_number = j + 1;
        child->setGeometry(cell);
        child->m_ui->toolbar->setGeometry(1, 1, cell.width() - 2, DecoderRules::kToolbarHeight);
    }
    // Children beyond the eighth are parked as a single pixel just outside the view.
    for (int j = kEight; j < m_children.size(); ++j)
        m_children.at(j)->setGeometry(-1, -1, 1, 1);
    update();
}

// Arranges the panes of a split and gives them this view's window, so that all panes address the
// same wall window and differ by m_number. Mode 2, for example, gives side 3 and nine panes. A
// mode that is neither eight nor a square grid keeps the old arrangement.
void DecoderView::SetSplitMode(int mode)
{
    if (mode == kWallModeEight)
        LayoutEight();
    else if (const int side = DecoderRules::GridSide(mode))
        SetGrid(side, side);
    for (DecoderView* child : m_children) {
        child->SetWindow(m_window);
        if (m_kind == DecoderRules::kViewKindWall) {
            // Whatever a pane showed belonged to the old split. It counts as unbound until the
            // query started below reports otherwise.
            child->SetLines({DecoderRules::NotBoundLine()});
            child->ShowToolbar(false);
        }
    }
    m_previewMode = mode;
    StartWallCfgQuery();
}

void DecoderView::ClearChildren()
{
    for (DecoderView* child : m_children) {
        // answers still on their way find no window to change
        QList<DecoderView*> retired{child};
        // deleteLater keeps the child alive until the event loop gets to it, so the owner guard in
        // DecoderQueue alone would still let an answer through. The windows are therefore detached
        // through the whole subtree, not just in the direct child.
        while (!retired.isEmpty()) {
            DecoderView* view = retired.takeFirst();
            view->m_window = nullptr;
            retired += view->m_children;
        }
        child->hide();
        child->deleteLater();
    }
    m_children.clear();
}

// The index is unsigned, so a negative value passed in turns into a huge one and answers null.
DecoderView* DecoderView::GetChild(unsigned i) const
{
    return i < static_cast<unsigned>(m_children.size()) ? m_children.at(static_cast<int>(i)) : nullptr;
}

DecoderView* DecoderView::GetSelectedChild() const
{
    for (DecoderView* child : m_children) {
        if (child->m_selected)
            return child;
    }
    return nullptr;
}

// Attaches a window the view does not own. An owned window is destroyed unless it is the very one
// passed in, which keeps m_window from pointing at a deleted object.
void DecoderView::SetWindow(WallWindow* window)
{
    if (m_ownedWindow && m_ownedWindow.get() != window)
        m_ownedWindow.reset();
    m_window = window;
}

// From here on the view owns the window, and m_window is just a second pointer to it.
void DecoderView::SetOwnedWindow(std::unique_ptr<WallWindow> window)
{
    m_ownedWindow = std::move(window);
    m_window = m_ownedWindow.get();
}

// Hands the owned window to the caller and leaves the view without one. The answer is null when
// the window was only borrowed through SetWindow.
std::unique_ptr<WallWindow> DecoderView::TakeWindow()
{
    m_window = nullptr;
    return std::move(m_ownedWindow);
}

void DecoderView::SetLines(const QStringList& lines)
{
    m_lines = lines;
    // Paints at once, where update() would wait for the next pass of the event loop.
    repaint();
}

void DecoderView::ShowToolbar(bool shown)
{
    m_ui->toolbar->setVisible(shown);
}

bool DecoderView::IsToolbarShown() const
{
    // isHidden asks for the toolbar's own state, so the answer holds even while the view or a
    // parent of it is not on screen.
    return !m_ui->toolbar->isHidden();
}

// ---- Decoder commands ------------------------------------------------------------------------------------

QByteArray DecoderView::GetDecoderCgiUrl(uint32_t deviceId)
{
    return WallServices::DecoderCgiUrl(deviceId);
}

// Binds a camera to this pane of the wall window. True means only that the command was queued; the
// view changes when the decoder has accepted it. The device must be readable and online, its texts
// must fit the bind record, and the view must have a window.
bool DecoderView::BindChannel(IVMSDataCHN* channel)
{
    if (!channel)
        return false;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), channel->GetDeviceId(), device.get()) != 0 ||
        DevicesStatusServices::IsOnline(device.get()) != kOnline)
        return false;
    DecoderRules::Camera camera;
    camera.address = device->GetAddress();
    camera.port = device->GetIPPort();
    camera.protocolText = device->GetProtocal();
    camera.user = device->GetUser();
    camera.password = device->GetPwd();
    camera.channelIndex = channel->GetChnIndex();
    WallBindParam param;
    if (!DecoderRules::BuildBindParam(camera, &param)) {
        VMSDBG_Printf_f(kLogMask, 1, "DecoderView::BindChannel",
                        "device %u: an address or log-in too long to bind", channel->GetDeviceId());
        return false;
    }
    // WindowCgiUrl answers an empty address when there is no window, so the test below also covers
    // the uses of m_window after it.
    const QByteArray url = WindowCgiUrl();
    if (url.isEmpty())
        return false;
    // what the view keeps of the binding: everything but the password
    WallBindParam kept = param;
    std::memset(kept.password, 0, sizeof(kept.password));
    const WallWindow* window = m_window;
    const int wallWindowId = m_window->wallWindowId;
    const int pane = m_number;
    // The command carries its own copy of param, so clearing the local one below does not disturb
    // it; mutable lets the worker clear the copy it has used.
    DecoderQueue::Instance()->Submit<int>(
        m_window->deviceId, this,
        [url, wallWindowId, pane, param]() mutable {
            const int result = DecoderCommands::BindDeviceWall(url, wallWindowId, pane, param);
            std::memset(param.password, 0, sizeof(param.password));
            return result;
        },
        [this, window, kept](const int& result) {
            // The view may have been given another window while the command was waiting, and then
            // this result no longer concerns it.
            if (result != 0 || !WindowStillShown(window))
                return;
            ShowToolbar(true);
            // SetChannelDecoding refuses to work without this record, so it is stored only after
            // the decoder has accepted the binding.
            m_bindRecord = std::make_unique<WallBindParam>(kept);
            RefreshStatus();
        });
    std::memset(param.password, 0, sizeof(param.password));
    return true;
}

// Puts a decoder output into this editor cell. The address comes from the channel, since the cell
// may not have a window yet. The window is created only when the decoder has answered with its
// display text, and true means only that this question was queued.
bool DecoderView::BindDecoderOutput(IVMSDataCHN* channel)
{
    if (!channel || IsOutputTaken(channel->GetDeviceId(), channel->GetChnIndex()))
        return false;
    const QByteArray url = GetDecoderCgiUrl(channel->GetDeviceId());
    if (url.isEmpty())
        return false;
    const uint32_t deviceId = channel->GetDeviceId();
    const int index = channel->GetChnIndex();
    const int outputId = channel->GetOutputId();
    const QString name = channel->GetChnName();
    // Reserves the output while the question is under way: IsOutputTaken looks at these two
    // fields, so a sibling cannot take the same output before the window exists.
    m_pendingDevice = deviceId;
    m_pendingChannel = index;
    DecoderQueue::Instance()->Submit<std::pair<int, QString>>(
        deviceId, this,
        [url] {
            std::pair<int, QString> answer;
            answer.first = DecoderCommands::GetSystemDisplay(url, &answer.second);
            return answer;
        },
        [this, deviceId, index, outputId, name](const std::pair<int, QString>& answer) {
            // A later drop on this cell has replaced the reservation. If channel 0 and then
            // channel 1 of device 7 are dropped, the answer for channel 0 finds m_pendingChannel
            // at 1 and is ignored.
            if (m_pendingDevice != deviceId || m_pendingChannel != index)
                return;
            // Cleared before the result is looked at, so that a failed question frees the output
            // again.
            m_pendingDevice = 0;
            m_pendingChannel = -1;
            if (answer.first != 0)
                return;
            auto window = std::make_unique<WallWindow>();
            window->deviceId = deviceId;
            window->channelIndex = static_cast<uint32_t>(index);
            window->outputId = outputId;
            window->SetName(name);
            window->SetDisplayText(answer.second);
            window->cellNumber = m_number;
            SetOwnedWindow(std::move(window));
            // The local window was moved from in the line before, so the texts are read through
            // m_window.
            SetLines({m_window->name, m_window->displayText});
            ShowToolbar(true);
            // The new window has no wall window id from the decoder yet; ApplyRefresh fills that
            // and the split mode in.
            RefreshStatus();
        });
    return true;
}

// Asks the decoder for another split. The panes are rearranged only after it has agreed, so a
// refusal leaves the screen as it is.
bool DecoderView::ChangePreviewMode(int mode)
{
    if (mode < 0 || mode > kWallPreviewModeMax || !m_window)
        return false;
    const QByteArray url = GetDecoderCgiUrl(m_window->deviceId);
    if (url.isEmpty())
        return false;
    WallWindow* window = m_window;
    const int wallWindowId = m_window->wallWindowId;
    DecoderQueue::Instance()->Submit<int>(
        m_window->deviceId, this,
        [url, wallWindowId, mode] { return DecoderCommands::SetPreviewMode(url, wallWindowId, mode); },
        [this, window, mode](const int& result) {
            if (result != 0 || !WindowStillShown(window))
                return;
            // Stored before the split, whose query then finds the decoder's mode equal to the
            // window's and does not rebuild the panes again.
            window->previewMode = mode;
            SetSplitMode(mode);
        });
    return true;
}

QByteArray DecoderView::WindowCgiUrl() const
{
    return m_window ? GetDecoderCgiUrl(m_window->deviceId) : QByteArray();
}

// Empties one pane on the decoder. The pane falls back to the unbound line when the command
// succeeded, and it keeps its window so that another camera can be bound there.
bool DecoderView::ClearPane(int wallWindowId, int number)
{
    const QByteArray url = WindowCgiUrl();
    if (url.isEmpty())
        return false;
    const WallWindow* window = m_window;
    DecoderQueue::Instance()->Submit<int>(
        m_window->deviceId, this,
        [url, wallWindowId, number] { return DecoderCommands::ClearPane(url, wallWindowId, number); },
        [this, window](const int& result) {
            if (result != 0 || !WindowStillShown(window))
                return;
            ShowToolbar(false);
            SetLines({DecoderRules::NotBoundLine()});
        });
    return true;
}

bool DecoderView::SetChannelDecoding(bool on)
{
    // A bind record exists once BindChannel has succeeded in this view; without one there is
    // nothing here to start or stop.
    if (!m_bindRecord || !m_window)
        return false;
    const QByteArray url = GetDecoderCgiUrl(m_window->deviceId);
    if (url.isEmpty())
        return false;
    const int wallWindowId = m_window->wallWindowId;
    const int pane = m_number;
    // Submit tests the callback before calling it, so an empty one is allowed. The changed
    // decoding state reaches the screen with a later status query.
    DecoderQueue::Instance()->Submit<int>(m_window->deviceId, this,
                                          [url, wallWindowId, pane, on] {
                                              return DecoderCommands::SetChannelDecoding(url, wallWindowId,
                                                                                         pane, on);
                                          },
                                          {});
    return false;
}

// Queries the decoder for this one view. Unlike StartWallCfgQuery it does not heed m_queryPending,
// since it follows a command whose effect must be read even when a poll is already under way.
bool DecoderView::RefreshStatus()
{
    const QByteArray url = WindowCgiUrl();
    if (url.isEmpty())
        return false;
    const WallWindow* window = m_window;
    DecoderQueue::Instance()->Submit<WindowList>(
        m_window->deviceId, this, [url] { return GetWallCfgTask(url); },
        [this, window](const WindowList& answer) {
            if (answer.first == 0 && WindowStillShown(window))
                ApplyRefresh(answer.second);
        });
    return true;
}

// Writes the decoder's state into the window and, on a wall, into the pane's lines. It uses
// m_window without a test, so it may run only while a window is attached.
void DecoderView::ApplyRefresh(const std::vector<WallWindowState>& windows)
{
    const bool wall = m_kind == DecoderRules::kViewKindWall;
    if (wall) {
        // Reset first, so that each early return below leaves the pane shown as unbound and not
        // with outdated lines.
        SetLines({DecoderRules::NotBoundLine()});
        ShowToolbar(false);
    }
    if (windows.empty())
        return;
    // a cell of the editor takes the decoder's first wall window; a pane keeps its own
    const WallWindowState* entry =
        wall ? DecoderRules::FindWindow(windows, m_window->wallWindowId) : &windows.front();
    if (!entry)
        return;
    m_window->wallWindowId = entry->windowId;
    m_window->previewMode = entry->previewMode;
    // m_number counts from 1 and the panes from 0, so pane 1 reads panes[0]. An editor cell stops
    // here and keeps the name and display text it was given.
    if (!wall || m_number < 1 || m_number > kWallPaneCount)
        return;
    const QStringList lines = DecoderRules::PaneLines(entry->panes[m_number - 1]);
    if (lines.isEmpty())
        return;
    SetLines(lines);
    ShowToolbar(true);
}

// Empties an editor cell locally, without a command to the decoder. With no lines left, paintEvent
// can draw the placeholder picture again.
bool DecoderView::RemoveWindow()
{
    if (!m_window)
        return false;
    m_ownedWindow.reset();
    m_window = nullptr;
    ShowToolbar(false);
    SetLines({});
    return true;
}

bool DecoderView::IsOutputTaken(uint32_t deviceId, int channelIndex) const
{
    // Only a cell inside another DecoderView can take an output; any other view gets "taken" as
    // its answer.
    auto* parent = qobject_cast<DecoderView*>(parentWidget());
    if (!parent)
        return true;
    // The parent's children include this view, so dropping the output it already holds or is
    // waiting for is refused as well.
    for (const DecoderView* sibling : parent->m_children) {
        const WallWindow* window = sibling->m_window;
        if (window && window->deviceId == deviceId && static_cast<int>(window->channelIndex) == channelIndex)
            return true;
        if (sibling->m_pendingDevice == deviceId && sibling->m_pendingChannel == channelIndex)
            return true;
    }
    return false;
}

// Polls the decoder's wall windows for this view and its panes. The answer is kept in m_states and
// announced with onGetWallCfg.
void DecoderView::StartWallCfgQuery()
{
    // a decoder slower than the poll gets one query at a time, not a growing queue of them
    if (!m_window || m_queryPending)
        return;
    const QByteArray url = GetDecoderCgiUrl(m_window->deviceId);
    if (url.isEmpty())
        return;
    const WallWindow* window = m_window;
    // Set after the early returns, because only a submitted query has a callback that clears it.
    m_queryPending = true;
    DecoderQueue::Instance()->Submit<WindowList>(
        m_window->deviceId, this, [url] { return GetWallCfgTask(url); },
        [this, window](const WindowList& answer) {
            // Cleared before the checks, or one failed query would stop the polling for good. It
            // also has to precede the emit, since OnGetWallCfg may change the split and start the
            // next query.
            m_queryPending = false;
            if (answer.first != 0 || !WindowStillShown(window))
                return;
            m_states = answer.second;
            emit onGetWallCfg();
        });
}

// This and the next four functions call DecoderCommands directly, with no queue in between. They
// block for as long as the decoder takes and belong on a worker.
int DecoderView::ModifyWallConfig(const QByteArray& url, int rows, int columns)
{
    return DecoderCommands::ModifyWallConfig(url, rows, columns);
}

int DecoderView::GetWallConfig(const QByteArray& url, WallConfig* config)
{
    return DecoderCommands::GetWallConfig(url, config);
}

int DecoderView::UnbindWallWindows(const QByteArray& url, const WallConfig& config)
{
    return DecoderCommands::UnbindWallWindows(url, config);
}

int DecoderView::BindOutputToWall(const QByteArray& url, int outputId, int wallWindowId)
{
    return DecoderCommands::BindOutputToWall(url, outputId, wallWindowId);
}

int DecoderView::QueryWallWindows(const QByteArray& url, std::vector<WallWindowState>* windows)
{
    return DecoderCommands::QueryWallWindows(url, windows);
}

// Runs on a worker, so it works from the address alone, touches no view and returns the list by
// value.
std::pair<int, std::vector<WallWindowState>> DecoderView::GetWallCfgTask(const QByteArray& url)
{
    WindowList answer;
    answer.first = QueryWallWindows(url, &answer.second);
    return answer;
}

// Walks the view and all its descendants breadth first and switches decoding on the selected ones.
// A null view is an empty walk, and true is answered whatever the single views did.
bool DecoderView::SwitchSelectedDecoding(DecoderView* view, bool on)
{
    QQueue<DecoderView*> visit;
    if (view)
        visit.enqueue(view);
    while (!visit.isEmpty()) {
        DecoderView* next = visit.dequeue();
        if (next->m_selected)
            next->SetChannelDecoding(on);
        for (DecoderView* child : next->m_children)
            visit.enqueue(child);
    }
    return true;
}

// ---- Slots -----------------------------------------------------------------------------------------------

void DecoderView::OnUnBindClick()
{
    // On a wall the binding lives in the decoder and needs a command; in the editor it is only
    // this cell's window, which is dropped on the spot.
    if (m_kind == DecoderRules::kViewKindWall) {
        if (m_window)
            ClearPane(m_window->wallWindowId, m_number);
    } else if (m_kind == DecoderRules::kViewKindEditor) {
        RemoveWindow();
    }
}

void DecoderView::OnMenuPopup(QPoint pos)
{
    // The menu's commands act on a pane of a running wall, and an editor cell has none.
    if (m_kind == DecoderRules::kViewKindEditor)
        return;
    QMenu menu(this);
    connect(menu.addAction(TrMenu("Unbind Device")), &QAction::triggered, this,
            &DecoderView::OnUnbindTrigger);
    connect(menu.addAction(TrMenu("Start Decoding")), &QAction::triggered, this,
            &DecoderView::OnStartDecodeTrigger);
    connect(menu.addAction(TrMenu("Stop Decoding")), &QAction::triggered, this,
            &DecoderView::OnStopDecodeTrigger);
    // exec waits until the menu is closed, so the menu can live on the stack and its actions still
    // reach the slots. pos is relative to the view and has to be mapped to the screen.
    menu.exec(mapToGlobal(pos));
}

void DecoderView::OnUnbindTrigger(bool)
{
    if (m_window)
        ClearPane(m_window->wallWindowId, m_number);
}

void DecoderView::OnStartDecodeTrigger(bool)
{
    SetChannelDecoding(true);
}

void DecoderView::OnStopDecodeTrigger(bool)
{
    SetChannelDecoding(false);
}

// Brings the view in line with the states just polled: first the split, then the lines of each
// pane. Without an entry for its wall window the view stays as it is.
void DecoderView::OnGetWallCfg()
{
    if (m_states.empty() || !m_window)
        return;
    const WallWindowState* found = DecoderRules::FindWindow(m_states, m_window->wallWindowId);
    if (!found)
        return;
    // the split may re-query, which replaces the list
    const WallWindowState entry = *found;
    // The panes are rebuilt only on a real change, because SetSplitMode resets their lines. If the
    // window says 0 and the decoder 1, the single pane becomes four.
    if (entry.previewMode != m_window->previewMode) {
        SetSplitMode(entry.previewMode);
        // The query started by SetSplitMode is answered through the event loop, after this line,
        // so it finds equal modes and does not split again.
        m_window->previewMode = entry.previewMode;
    }
    if (m_kind != DecoderRules::kViewKindWall)
        return;
    for (DecoderView* child : m_children) {
        // The number is used as an index below, and children beyond the record's panes have no
        // state to show.
        if (child->m_number < 1 || child->m_number > kWallPaneCount)
            continue;
        const QStringList lines = DecoderRules::PaneLines(entry.panes[child->m_number - 1]);
        if (lines.isEmpty())
            continue;
        child->SetLines(lines);
        child->ShowToolbar(true);
    }
}

// ---- Events ----------------------------------------------------------------------------------------------

bool DecoderView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_selectable) {
        auto* pressed = qobject_cast<DecoderView*>(watched);
        if (pressed && m_children.contains(pressed)) {
            for (DecoderView* child : m_children) {
                child->m_selected = child == pressed;
                child->update();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DecoderView::paintEvent(QPaintEvent*)
{
    // Children draw themselves; the view around them has nothing of its own to show.
    if (!m_children.isEmpty())
        return;
    QPainter painter(this);
    const bool selected = m_selected;
    painter.setPen(selected ? m_selectedBorder : m_border);
    painter.setBrush(selected ? m_selectedFill : m_fill);
    // The outline of drawRect reaches one pixel beyond the given size, so without the -1 the right
    // and bottom borders would be cut off.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(Qt::white);
    const QFontMetrics metrics(font());
    const bool toolbar = m_kind == DecoderRules::kViewKindWall && IsToolbarShown();
    for (int i = 0; i < m_lines.size(); ++i) {
        // Cut to the view's width before it is measured, so that a long name is centred by what is
        // really drawn.
        const QString line = metrics.elidedText(m_lines.at(i), Qt::ElideRight, width());
        const int y = DecoderRules::LineY(height(), metrics.height(), m_lines.size(), i, toolbar);
        painter.drawText((width() - metrics.horizontalAdvance(line)) / 2, y, line);
    }
    // An empty, selectable cell shows the picture at half its size, in the middle.
    if (m_selectable && m_lines.isEmpty() && m_placeholder && !m_picture.isNull()) {
        const int w = m_picture.width() / 2;
        const int h = m_picture.height() / 2;
        painter.drawPixmap((width() - w) / 2, (height() - h) / 2, w, h, m_picture);
    }
}

void DecoderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The order counts in the eight-pane split: SetGrid still has the counts of an earlier grid
    // and places the same children, and LayoutEight then overrides it.
    SetGrid(m_columns, m_rows);
    if (m_previewMode == kWallModeEight)
        LayoutEight();
}

void DecoderView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is let in; dropEvent decides by the source widget whether there is a record to
    // bind.
    event->acceptProposedAction();
}

void DecoderView::dropEvent(QDropEvent* event)
{
    const IVMSData* record = nullptr;
    // Null for a drag from another application. Both casts then fail and the drop is ignored.
    QObject* source = event->source();
    // the base group tree only: the e-map's tree, built on it, holds map items the wall cannot show
    auto* groups = qobject_cast<JXCGroupTreeView*>(source);
    if (groups && !qobject_cast<JXCGroupTreeViewEmap*>(source))
        record = groups->GetRecord(groups->currentIndex());
    else if (auto* devices = qobject_cast<DeviceTreeView*>(source))
        record = devices->getCurrentItemData();
    if (!record)
        return;
    event->acceptProposedAction();
    DropRecord(record);
}

// Tells whether the logged-in user may put this camera here. An editor cell passes without a
// check, and a refusal on a wall is reported to the user before false is returned.
bool DecoderView::MayShow(uint32_t channelId, uint32_t groupId) const
{
    // a wall shows a camera to everyone in the room: only who may watch it puts it there
    if (m_kind != DecoderRules::kViewKindWall ||
        ZODUD::VMSPermWidget::VerifyUserPermission(
            kRightPreview, __AolAct{true, static_cast<int>(channelId), static_cast<int>(groupId), 0}))
        return true;
    ZODUD::NotifierManager::instance().notify(QCoreApplication::translate("QObject", "K2356_Fail"),
                                              QCoreApplication::translate("QObject", "K4755_ErrNoPri"),
                                              kNotifyFailure, QStringLiteral("#"));
    return false;
}

void DecoderView::Bind(IVMSDataCHN* channel)
{
    if (m_kind == DecoderRules::kViewKindWall)
        BindChannel(channel);
    else if (m_kind == DecoderRules::kViewKindEditor)
        BindDecoderOutput(channel);
}

// Turns a dropped tree record into channels to bind. The object id decides which type the record
// is cast to, so each case must name the class that really carries that id.
void DecoderView::DropRecord(const IVMSData* record)
{
    if (!record)
        return;
    switch (record->GetObjectID()) {
    case VMS_OBJ_DEV: {
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        if (JXCGetVideoChnList(Server(), record->GetID(), channels.get()) != 0)
            return;
        // A device stands for its first video channel; the others in the list are not bound.
        for (int i = 0; i < channels->GetCount(); ++i) {
            if (auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i))) {
                Bind(channel);
                return;
            }
        }
        return;
    }
    case VMS_OBJ_CHN:
        // Both bind functions take a non-const channel although they only read from it.
        Bind(const_cast<IVMSDataCHN*>(static_cast<const IVMSDataCHN*>(record)));
        return;
    case VMS_OBJ_GRP_VIDEO_ITEM: {
        const auto* item = static_cast<const IVMSDataGRPItem*>(record);
        // The item names its channel by id only, so the full record is loaded here. It may go at
        // the end of the scope, because both bind functions copy what they need before they queue
        // a command.
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        if (JXCGetChn(Server(), item->GetID(), channel.get()) == 0 &&
            MayShow(item->GetID(), item->GetGroupId()))
            Bind(channel.get());
        return;
    }
    case VMS_OBJ_GRP: {
        const auto* group = static_cast<const IVMSDataGRP*>(record);
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            const uint32_t id = group->GetVideoItemByIndex(i)->GetID();
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            // A channel that cannot be read ends the whole group, while one the user may not watch
            // is only passed over.
            if (JXCGetChn(Server(), id, channel.get()) != 0)
                return;
            if (MayShow(id, group->GetID()))
                Bind(channel.get());
        }
        return;
    }
    default:
        return;
    }
}
