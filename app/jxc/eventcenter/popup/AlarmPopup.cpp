#include "eventcenter/popup/AlarmPopup.h"

#include "cell/panel/Cell.h"
#include "cell/video/VideoSettings.h"
#include "eventcenter/preview/AlarmChannel.h"
#include "settings/config/SysConfigPage.h"
#include "settings/popup/PopupConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/JXCOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kMinWidth = 1080;
constexpr int kMinHeight = 720;
constexpr int kButtonSize = 25;
constexpr int kBarHeight = 35;
constexpr int kConfigWidth = 280;
constexpr int kConfigWidthMaximized = 350;

QPointer<AlarmPopup>& Single()
{
    static QPointer<AlarmPopup> popup;
    return popup;
}

QString Text(const char* key)
{
    return QCoreApplication::translate("AlarmPopup", key);
}

JXC::PopupOption Options(PopupConfig* config)
{
    JXC::PopupOption option;
    config->GetPopupOption(option);
    return option;
}
} // namespace

void AlarmPopup::CreateInstance(QWidget* parent, JXCServer* server)
{
    if (Single())
        return;
    auto* popup = new AlarmPopup(parent, server);
    Single() = popup;
    // Without a parent nothing else owns it: it goes with the event loop.
    if (!parent)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, popup, &QObject::deleteLater);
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
      JXCDispatcher(QStringLiteral("AlarmPopup"), {3}), m_server(server)
{
    setObjectName(QStringLiteral("AlarmPopup"));
    SetTitle(Text("K9361_Popup_Popup"));

    auto* main = new QWidget();
    main->setObjectName(QStringLiteral("AlarmPopupForm"));
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* wallpaper = new QWidget(main);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    auto* column = new QVBoxLayout(wallpaper);
    column->setContentsMargins(5, 2, 5, 2);
    column->setSpacing(6);
    auto* central = new QWidget(wallpaper);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AlarmPopupPanel(central);
    centralLayout->addWidget(m_panel);
    column->addWidget(central, 1);
    auto* bar = new QWidget(wallpaper);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setFixedHeight(kBarHeight);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 0, 2, 0);
    m_lockLayout = new QCheckBox(Text("K9362_Popup_LockLayout"), bar);
    m_lockLayout->setObjectName(QStringLiteral("locklayout"));
    m_settingsButton = new QToolButton(bar);
    m_settingsButton->setObjectName(QStringLiteral("btnset"));
    m_settingsButton->setFixedSize(kButtonSize, kButtonSize);
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setToolTip(Text("K4760_Set"));
    m_settingsButton->setIcon(QIcon(QStringLiteral(":res/default/image/common/settings.png")));
    barLayout->addWidget(m_lockLayout);
    barLayout->addStretch(1);
    barLayout->addWidget(m_settingsButton);
    column->addWidget(bar);
    row->addWidget(wallpaper, 1);
    m_config = new PopupConfig(main);
    m_config->hide();
    row->addWidget(m_config);
    SetMainWidget(main);
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(true);

    m_stream = Options(m_config).streamType;
    InitLayout();
    UpdateDisplay();
    connect(m_settingsButton, &QToolButton::clicked, this, &AlarmPopup::OnConfigPage);
    connect(m_lockLayout, &QCheckBox::stateChanged, this, &AlarmPopup::OnLayoutLock);
    connect(m_config, &PopupConfig::SigUpdateDisplay, this, &AlarmPopup::UpdateDisplay);
    connect(m_config, &PopupConfig::SigStreamSwitch, this, &AlarmPopup::OnStreamSwitch);
    connect(m_config, &PopupConfig::SigDeviceChanged, this, &AlarmPopup::OnDeviceChanged);
    m_settingsListener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        return long(OnVideoSettingsChanged(int(code)));
    }));
    SysConfigPage::Attach(m_settingsListener.get());

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    OnClose();
}

AlarmPopup::~AlarmPopup()
{
    SysConfigPage::Detach(m_settingsListener.get());
    OnWndClose();
}

void AlarmPopup::InitLayout()
{
    const JXC::PopupOption option = Options(m_config);
    m_grid.SetLocked(option.lockLayout, option.lockedWindowCount);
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
    if (!m_grid.AdjustGridNum(add, &moves))
        return false;
    ApplyMoves(moves);
    return true;
}

JXCServer* AlarmPopup::Server() const
{
    if (m_server)
        return m_server;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

int AlarmPopup::OnDataInitEvent(VMSAppEvent* event)
{
    return JXCDispatcher::OnDataInitEvent(event);
}

int AlarmPopup::OnDataChangeEvent(VMSAppEvent* event)
{
    return event ? 0 : -1;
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
    if (device < 0 || !option.channels.contains(qMakePair(device, channel)))
        return;
    const AlarmPopupGrid::Key key{device, channel};
    int cell = m_grid.Find(key);
    if (cell >= 0) {
        m_grid.Touch(cell);
        StartTimer(cell, option.autoCloseSeconds);
        m_panel->SelectCell(cell);
    } else {
        const int before = m_grid.CellCount();
        const AlarmPopupGrid::Placement placement = m_grid.Place();
        if (placement.evicted >= 0) {
            DropTimer(placement.evicted);
            if (Cell* old = m_panel->GetCellByIndex(placement.evicted))
                old->CloseCell();
            m_panel->SetCellName(placement.evicted, QString());
        }
        if (m_grid.CellCount() != before)
            ApplyLayout();
        cell = placement.cell;
        if (cell >= 0 && OpenCell(device, channel, option.streamType, cell)) {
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
    if (!OpenAlarmChannel(Server(), m_panel, deviceId, channel, stream, cell, &name))
        return false;
    m_panel->SetCellName(cell, name);
    m_panel->SelectCell(cell);
    return true;
}

void AlarmPopup::StartTimer(int cell, int seconds)
{
    QTimer*& timer = m_timers[size_t(cell)];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &AlarmPopup::OnTimeout);
    }
    timer->stop();
    timer->setInterval(qMax(1, seconds) * 1000);
    timer->start();
}

void AlarmPopup::DropTimer(int cell)
{
    QTimer*& timer = m_timers[size_t(cell)];
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

void AlarmPopup::CloseCell(int cell)
{
    DropTimer(cell);
    if (Cell* window = m_panel->GetCellByIndex(cell))
        window->CloseCell();
    m_panel->SetCellName(cell, QString());
    ApplyMoves(m_grid.Release(cell));
}

void AlarmPopup::ApplyMoves(const std::vector<std::pair<int, int>>& moves)
{
    for (const auto& move : moves) {
        std::swap(m_timers[size_t(move.first)], m_timers[size_t(move.second)]);
        Cell* from = m_panel->GetCellByIndex(move.first, true);
        Cell* to = m_panel->GetCellByIndex(move.second, true);
        m_panel->ExchangeCells(from, to);
    }
    ApplyLayout();
}

void AlarmPopup::ApplyLayout()
{
    const int side = static_cast<int>(std::lround(std::sqrt(double(m_grid.CellCount()))));
    m_panel->SetGridLayout(side, side);
    if (m_grid.CellCount() == 1)
        m_panel->SelectCell(0);
}

void AlarmPopup::OnTimeout()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        if (m_timers[size_t(cell)] == timer && timer) {
            CloseCell(cell);
            return;
        }
    }
}

void AlarmPopup::OnWndClose()
{
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell)
        DropTimer(cell);
    m_panel->CloseAllCells();
    for (int cell = 0; cell < m_panel->GetCellCount(); ++cell)
        m_panel->SetCellName(cell, QString());
    m_grid.ReleaseAll();
    ApplyLayout();
}

void AlarmPopup::OnClose()
{
    m_config->hide();
    OnWndClose();
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    SetMovementMode(2);
    hide();
}

void AlarmPopup::OnConfigPage()
{
    if (m_config->isVisible()) {
        m_config->hide();
        return;
    }
    m_config->setFixedWidth(isMaximized() ? kConfigWidthMaximized : kConfigWidth);
    m_config->show();
    m_config->raise();
}

void AlarmPopup::OnLayoutLock(int lockState)
{
    const bool locked = lockState == Qt::Checked;
    m_grid.SetLocked(locked, m_grid.CellCount());
    emit m_config->SigLayoutChanged(locked, locked ? m_grid.CellCount() : 0);
}

void AlarmPopup::UpdateDisplay()
{
    const JXC::PopupOption option = Options(m_config);
    const QSignalBlocker block(m_lockLayout);
    m_lockLayout->setChecked(option.lockLayout);
}

void AlarmPopup::OnStreamSwitch(int nStream)
{
    m_stream = nStream;
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        if (m_grid.InUse(cell))
            OpenCell(m_grid.KeyOf(cell).first, m_grid.KeyOf(cell).second, nStream, cell);
    }
}

void AlarmPopup::OnDeviceChanged(int type, uint devid)
{
    for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell) {
        const AlarmPopupGrid::Key key = m_grid.KeyOf(cell);
        if (!m_grid.InUse(cell) || key.first != static_cast<int>(devid))
            continue;
        // Changed access data: the channel starts again. A deleted device frees its cells and timers.
        if (type != 0 || !OpenCell(key.first, key.second, m_stream, cell))
            CloseCell(cell);
    }
}

void AlarmPopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OnClose();
        return;
    }
    ZODUD::FramelessForm::keyPressEvent(event);
}

void AlarmPopup::resizeEvent(QResizeEvent* event)
{
    m_config->hide();
    ZODUD::FramelessForm::resizeEvent(event);
}
