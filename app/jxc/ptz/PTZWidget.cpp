/*
 * Turns the operator's presses in the PTZ panel into camera commands for the selected window.
 * OnSelectGridViewChanged binds a window's channel if it has a stream and the user has the right,
 * and has the manager open a connection. Mouse presses and releases arrive in eventFilter, become
 * a PtzSend through PtzPanelRules and wait in the controller's queue, away from the GUI thread.
 * Worker threads check their reports against m_sharedBoundChannel, and a focus read is queued back
 * to the GUI thread. m_boundIndex decides whether a selection is new, so it is set to -1 to bind
 * the same window again.
 */
#include "ptz/PTZWidget.h"
#include "ptz/PtzController.h"
#include "ui_PTZWidget.h"

#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "ptz/PtzWorkers.h"

#include "base/DataServer.h"
#include "base/DevicesStatusServices.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/media/PtzWrappers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXPrintf.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXPtzCommand.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QTabBar>

#include <utility>

using PtzPanelRules::kPtzProtocolName;
using PtzPanelRules::PtzButton;

namespace {
constexpr int kRightPtz = 3;
constexpr int kToolTipMs = 10000;
constexpr int kDefaultSpeed = 5;
constexpr int kAbilityAFReset = 5;
constexpr int kAbilityBoxPositioning = 29;
constexpr int kCloudLoginByAccount = 4;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PTZWidget::PTZWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::PTZWidget)
{
    m_ui->setupUi(this);
    m_device = RefPtr<IVMSDataDEV>(IVMSDataDEV::CreateObject());
    InitPanel();
    m_manager = std::make_shared<IPTZManager>(this);
    m_controller = new PtzController(this);
}

PTZWidget::~PTZWidget()
{
    // Nothing here waits for a camera: the manager reports to the panel no more, the commands still queued
    // are dropped, and one still running keeps the manager until it ends.
    m_manager->ForgetOwner();
    delete m_controller;
    m_controller = nullptr;
    m_manager.reset();
    delete m_ui;
}

JXCServer* PTZWidget::Server() const
{
    return DataServer(m_server);
}

void PTZWidget::InitPanel()
{
    if (parentWidget())
        resize(parentWidget()->size());
    InitPresetTable();
    InitCruiseTable();
    InitCruiseInfoTable();
    InitLineScanTable();
    InitPatrolTable();
    InitSpeedSlider();
    InitAdvanceButtons();
    InitLensToolTips();
    InstallEventFilters();
    ShowControlPanel(false);
    setEnabled(false);
    connect(this, &PTZWidget::OnSignalChnSelect, this, &PTZWidget::OnChnSelect);
    connect(this, &PTZWidget::OnSignalPTZRead, this, &PTZWidget::OnSlotPTZRead);
    connect(this, &PTZWidget::OnSignalAutoFocus, this, &PTZWidget::OnSlotAutoFocus);
    connect(m_ui->m_cbAFMF, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PTZWidget::OnAFMFIndexChanged);
    connect(this, &PTZWidget::OnSignal3DPTZVisible, this, &PTZWidget::OnSlot3DPTZVisible);
    // the focus modes show once the camera offered some (OnSlotAutoFocus)
    m_ui->m_cbAFMF->setVisible(false);
    m_ui->tabWidget->setCurrentIndex(0);
    m_ui->m_labelSpeed->setText(Tr("K0854_Speed"));
    m_ui->m_btnPresetAdd->setProperty("uitype", QStringLiteral("PTZCtrl"));
    m_ui->m_btnPresetDel->setProperty("uitype", QStringLiteral("PTZCtrl"));
}

void PTZWidget::InitSpeedSlider()
{
    connect(m_ui->m_sliderSpeed, &QSlider::valueChanged, this, &PTZWidget::OnPTZSpeedSliderMoved);
    m_ui->m_sliderSpeed->setValue(kDefaultSpeed);
    // If the slider already stands at 5, setValue sends no valueChanged and m_speed would not be
    // set, hence the direct call.
    OnPTZSpeedSliderMoved(kDefaultSpeed);
}

void PTZWidget::InitAdvanceButtons()
{
    const QString icons[] = {QStringLiteral(":res/default/image/preview/preset_tab.png"),
                             QStringLiteral(":res/default/image/preview/tour_tab.png"),
                             QStringLiteral(":res/default/image/preview/PpcRIII.png"),
                             QStringLiteral(":res/default/image/preview/PpcRIIII.png")};
    // The entries of both arrays follow the form's tab order, and the 4 in the loop is their
    // common length: another tab needs an entry in each and a larger bound.
    const char* tips[] = {"K0820_PTZPreSet", "K0821_PTZCruise", "K0823_PTZLineScan", "K0824_PTZPattern"};
    for (int i = 0; i < 4; ++i) {
        m_ui->tabWidget->setTabIcon(i, QIcon(icons[i]));
        m_ui->tabWidget->setTabToolTip(i, Tr(tips[i]));
    }
    connect(m_ui->m_btn3DPTZ, &QPushButton::clicked, this, &PTZWidget::OnBtn3DPTZ);
    m_ui->m_btn3DPTZ->setToolTip(Tr("K9573_3DPosition"));
    m_ui->m_btnHscan->setCheckable(true);
    // The handler listens to clicked, which setChecked does not send, so it can put the button
    // back without calling itself.
    connect(m_ui->m_btnHscan, &QPushButton::clicked, this, &PTZWidget::OnBtnHScan);
    m_ui->m_btnHscan->setToolTip(Tr("K0822_PTZHorRotation"));
    m_ui->m_btnSmartLight->setToolTip(Tr("K0816_PTZLight"));
    m_ui->m_btnAutoFocus->setToolTip(Tr("ugm_authdisp.AutoFocus"));
    m_ui->m_btnAFReset->setToolTip(Tr("K6916_AFReset"));
    for (QWidget* button :
         {static_cast<QWidget*>(m_ui->m_btn3DPTZ), static_cast<QWidget*>(m_ui->m_btnHscan),
          static_cast<QWidget*>(m_ui->m_btnSmartLight), static_cast<QWidget*>(m_ui->m_btnAutoFocus)})
        button->setToolTipDuration(kToolTipMs);
    m_ui->m_btnAFReset->setToolTipDuration(kToolTipMs);
    m_ui->m_btn3D->hide();
    m_ui->m_btnWiper->hide();
    m_ui->m_btn3DPTZ->hide();
}

void PTZWidget::InitLensToolTips()
{
    const std::pair<QPushButton*, const char*> tips[] = {
        {m_ui->m_btnZoomIn, "K08070_PTZZoomIn"},        {m_ui->m_btnZoomOut, "K0808_PTZZoomOut"},
        {m_ui->m_btnFocusIn, "K0810_PTZFocusIn"},       {m_ui->m_btnFocusOut, "K0811_PTZFocusOut"},
        {m_ui->m_btnApertureIn, "K0813_PTZApertureIn"}, {m_ui->m_btnApertureOut, "K0814_PTZApertureOut"},
    };
    for (const auto& tip : tips) {
        tip.first->setToolTip(Tr(tip.second));
        tip.first->setToolTipDuration(kToolTipMs);
    }
}

void PTZWidget::InstallEventFilters()
{
    // A move needs the press and the release as separate events, which clicked does not give.
    // m_btn3D, m_btnHscan, m_btnWiper and the slider are watched too, but they have no entry in
    // ButtonOf and come out as None.
    const QList<QWidget*> watched = {
        m_ui->m_btnPTZLeftUp,    m_ui->m_btnPTZUp,      m_ui->m_btnPTZRightUp,  m_ui->m_btnPTZLeft,
        m_ui->m_btnPTZCenter,    m_ui->m_btnPTZRight,   m_ui->m_btnPTZLeftDown, m_ui->m_btnPTZDown,
        m_ui->m_btnPTZRightDown, m_ui->m_btnZoomIn,     m_ui->m_btnZoomOut,     m_ui->m_btnFocusIn,
        m_ui->m_btnFocusOut,     m_ui->m_btnApertureIn, m_ui->m_btnApertureOut, m_ui->m_btn3D,
        m_ui->m_btnAutoFocus,    m_ui->m_btnHscan,      m_ui->m_btnSmartLight,  m_ui->m_btnWiper,
        m_ui->m_sliderSpeed,     m_ui->m_btnAFReset,
    };
    for (QWidget* widget : watched)
        widget->installEventFilter(this);
}

PtzButton PTZWidget::ButtonOf(QObject* watched) const
{
    const std::pair<QObject*, PtzButton> buttons[] = {
        {m_ui->m_btnPTZUp, PtzButton::Up},
        {m_ui->m_btnPTZDown, PtzButton::Down},
        {m_ui->m_btnPTZLeft, PtzButton::Left},
        {m_ui->m_btnPTZRight, PtzButton::Right},
        {m_ui->m_btnPTZLeftUp, PtzButton::LeftUp},
        {m_ui->m_btnPTZRightUp, PtzButton::RightUp},
        {m_ui->m_btnPTZLeftDown, PtzButton::LeftDown},
        {m_ui->m_btnPTZRightDown, PtzButton::RightDown},
        {m_ui->m_btnPTZCenter, PtzButton::Centre},
        {m_ui->m_btnZoomIn, PtzButton::ZoomIn},
        {m_ui->m_btnZoomOut, PtzButton::ZoomOut},
        {m_ui->m_btnFocusIn, PtzButton::FocusIn},
        {m_ui->m_btnFocusOut, PtzButton::FocusOut},
        {m_ui->m_btnApertureIn, PtzButton::IrisOpen},
        {m_ui->m_btnApertureOut, PtzButton::IrisClose},
        {m_ui->m_btnSmartLight, PtzButton::Light},
        {m_ui->m_btnAFReset, PtzButton::AFReset},
        {m_ui->m_btnAutoFocus, PtzButton::AutoFocus},
    };
    for (const auto& entry : buttons)
        if (entry.first == watched)
            return entry.second;
    return PtzButton::None;
}

bool PTZWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && widget &&
        widget->isEnabled()) {
        const PtzButton button = ButtonOf(watched);
        if (type == QEvent::MouseButtonPress) {
            const PtzPanelRules::PtzSend send = PtzPanelRules::OnPress(button, m_speed);
            // The rules are asked what a release would send: only a press with a real command
            // whose release is a stop is remembered, so a button that acts just once owes nothing.
            SendPtzCommand(send);
            // a move whose stop is owed: the stop goes also when the release never comes
            m_held =
                send.code >= 0 && PtzPanelRules::OnRelease(button, m_speed, false).stop ? watched : nullptr;
        } else {
            // The centre button alternates: its first release after a new binding goes out with
            // the toggle false, the next with true, then false again. The toggle is flipped after
            // sending, so the rules see the state from before this release.
            SendPtzCommand(PtzPanelRules::OnRelease(button, m_speed, m_centreToggle));
            if (button == PtzButton::Centre)
                m_centreToggle = !m_centreToggle;
            if (m_held == watched)
                m_held = nullptr;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PTZWidget::ReleaseHeld()
{
    QObject* held = m_held;
    // Emptied before the stop is sent, so a second call for the same press, such as a disabled
    // panel after a lost activation, sends nothing.
    m_held = nullptr;
    if (held)
        SendPtzCommand(PtzPanelRules::OnRelease(ButtonOf(held), m_speed, m_centreToggle));
}

void PTZWidget::changeEvent(QEvent* event)
{
    // When the window loses activation or the panel is disabled, the button may not see its mouse
    // release, and the camera would go on moving. A setEnabled(false) that really changes the
    // state comes through here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        ReleaseHeld();
    else if (event->type() == QEvent::EnabledChange && !isEnabled())
        ReleaseHeld();
    QWidget::changeEvent(event);
}

// Null without a window, for another kind of window and for a PreviewCell without a preview
// control; an IoT command then fails in PtzControl.
JXPLAYER PTZWidget::WindowPlayer() const
{
    if (const auto* grid = qobject_cast<const ZODUD::VideoGrid*>(m_grid.data()))
        return grid->GetPlayer();
    const auto* cell = qobject_cast<const PreviewCell*>(m_grid.data());
    return cell && cell->GetPreviewCtrl() ? cell->GetPreviewCtrl()->GetPlayer() : nullptr;
}

uint32_t PTZWidget::CommandChannel()
{
    return m_boundChannelId;
}

// The call runs on the channel's thread and must not touch widgets. The answers given in this file
// do change buttons and run states, so they belong on the GUI thread.
void PTZWidget::PostCommand(int command, std::function<int()> call, std::function<void(int)> answer)
{
    m_controller->Post(CommandChannel(), command, std::move(call), std::move(answer));
}

void PTZWidget::SendPtzCommand(const PtzPanelRules::PtzSend& send)
{
    // A code below 0 or JXPTZ_NONE means there is nothing to send, so eventFilter can pass on what
    // the rules return without looking at it.
    if (send.code < 0 || send.code == JXPTZ_NONE || !m_manager)
        return;
    // the camera may take its time: the command waits on the channel's thread, in order with the others
    const std::shared_ptr<IPTZManager> manager = m_manager;
    // Player and device kind are read now, on the GUI thread. The lambda runs later, when another
    // window may be bound, so it captures values and the shared manager but not the panel.
    JXPLAYER player = WindowPlayer();
    const bool iot = m_iotDevice;
    PostCommand(PtzController::Control, [manager, send, player, iot] {
        return manager->PtzControl(static_cast<unsigned>(send.code), send.p1, send.p2, send.p3, send.stop,
                                   QString::fromLatin1(kPtzProtocolName), player, iot)
                   ? 0
                   : -1;
    });
}

void PTZWidget::OnPTZSpeedSliderMoved(int position)
{
    m_speed = position;
    m_ui->m_sliderSpeed->setToolTip(QString::number(m_ui->m_sliderSpeed->value()));
    m_ui->m_sliderSpeed->setToolTipDuration(kToolTipMs);
}

void PTZWidget::ShowControlPanel(bool on)
{
    m_ui->m_PTZAdvanceFunc->setVisible(on && m_boundView);
}

void PTZWidget::SetPanelEnabled(bool on)
{
    setEnabled(on);
    ShowControlPanel(on);
}

void PTZWidget::resizeEvent(QResizeEvent*)
{
    if (!parentWidget())
        return;
    // Gives the block the height from its own top edge down to the panel's height: 600 with the
    // block at 380 leaves 220, and with the block at 650 the result is 0 rather than -50.
    const QPoint at = m_ui->m_PTZAdvanceFunc->mapTo(parentWidget(), QPoint(0, 0));
    m_ui->m_PTZAdvanceFunc->setFixedHeight(qMax(0, height() - at.y()));
}

bool PTZWidget::HasStream(IVMSDataPRE* view, int index) const
{
    const IVMSDataPanelGrid* grid = view ? view->GetGridByIndex(index) : nullptr;
    return grid && !grid->StreamURL().isEmpty();
}

bool PTZWidget::HasPtzRight(IVMSDataPRE* view, int index) const
{
    // The role's right is asked first and can refuse on its own; only then does the right on this
    // channel and its group count. Without a grid record the role alone decides.
    if (!ZODUD::VMSPermWidget::VerifyUserRolePermission(kRightPtz))
        return false;
    const IVMSDataPanelGrid* grid = view ? view->GetGridByIndex(index) : nullptr;
    if (!grid)
        return true;
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        kRightPtz,
        __AolAct{true, static_cast<int>(grid->GetChanID()), static_cast<int>(grid->GetGroupID()), 0});
}

namespace {
// Live windows draw positioning boxes; other windows a caller binds do not.
bool DrawsPositioningBoxes(const QObject* window)
{
    // The window is asked through its meta-object, so a class with this signal takes part without
    // being named here. The signature must be in Qt's normalized form, without spaces; a renamed
    // signal or a changed parameter would turn box positioning off without a compile error.
    return window->metaObject()->indexOfSignal("on3dptzLocated(QPoint,QPoint,int)") >= 0;
}
} // namespace

void PTZWidget::OnSelectGridViewChanged(IVMSDataPRE* view, int index, ZODUD::VideoGrid* grid,
                                        IVMSDataDEV* dev)
{
    OnSelectGridViewChanged(view, index, static_cast<QWidget*>(grid), dev);
}

void PTZWidget::OnSelectGridViewChanged(IVMSDataPRE* view, int index, QWidget* grid, IVMSDataDEV* dev)
{
    if (m_grid && m_grid != grid && DrawsPositioningBoxes(m_grid)) {
        // a box drawn on the window left behind would steer the newly bound camera
        QMetaObject::invokeMethod(m_grid, "SetEnable3DPTZ", Q_ARG(bool, false));
        disconnect(m_grid, SIGNAL(on3dptzLocated(QPoint, QPoint, int)), this,
                   SLOT(On3dptzLocated(QPoint, QPoint, int)));
    }
    m_grid = grid;
    {
        // the workers' list reads take these too
        m_iotDevice = dev && dev->IsIOTDev();
        m_cgiUrl = dev ? DevicesStatusServices::CgiUrl(dev) : QString();
        m_user = dev ? dev->GetUser() : QString();
        m_password = dev ? dev->GetPwd() : QString();
    }
    // RefreshBinding hands the panel's own record back: copying a record into itself would empty it
    if (!dev)
        m_device->Clear();
    else if (dev != m_device.get())
        m_device->Copy(dev);
    // Only the index is compared, so selecting the index already bound keeps its connection.
    // Rebind and RefreshBinding set m_boundIndex to -1 to get past this.
    if (view && view->GetGridByIndex(index) && index == m_boundIndex)
        return;
    m_ui->m_btn3DPTZ->setChecked(false);
    m_ui->m_btn3DPTZ->hide();
    if (grid && DrawsPositioningBoxes(grid)) {
        QMetaObject::invokeMethod(grid, "SetEnable3DPTZ", Q_ARG(bool, false));
        // Disconnecting first leaves a single connection. Repeated selections would otherwise add
        // one each, and one drawn box would be sent to the camera several times.
        disconnect(grid, SIGNAL(on3dptzLocated(QPoint, QPoint, int)), this,
                   SLOT(On3dptzLocated(QPoint, QPoint, int)));
        connect(grid, SIGNAL(on3dptzLocated(QPoint, QPoint, int)), this,
                SLOT(On3dptzLocated(QPoint, QPoint, int)));
    }
    ReleaseHeld();
    // The old connection is given up before the new window is checked, so one without a stream or
    // the right leaves no connection bound. OnPTZReady is called with a null configuration before
    // this returns.
    m_manager->ReleaseConnection(true);
    if (!view || index < 0)
        return;
    if (HasStream(view, index) && HasPtzRight(view, index)) {
        {
            m_boundView = RefPtr<IVMSDataPRE>::Share(view);
            m_boundIndex = index;
            m_boundChannelId = view->GetGridByIndex(index)->GetChanID();
            // Has to be set before OnSignalChnSelect is emitted: that starts the connection, and
            // its ready report is dropped unless IsBoundChannel already knows the channel.
            m_sharedBoundChannel = m_boundChannelId;
            m_centreToggle = false;
        }
        setEnabled(true);
        ShowControlPanel(m_controlPanelShown);
        emit OnSignalChnSelect();
        return;
    }
    setEnabled(false);
    ShowControlPanel(false);
    m_boundView = RefPtr<IVMSDataPRE>();
    m_boundIndex = -1;
    m_boundChannelId = 0;
    // With 0 here, IsBoundChannel refuses reports still on their way for the old channel.
    m_sharedBoundChannel = 0;
}

void PTZWidget::RefreshBinding(bool on)
{
    setEnabled(on);
    m_ui->m_PTZAdvanceFunc->setEnabled(on);
    ShowControlPanel(m_controlPanelShown);
    if (!m_boundView)
        return;
    // A copy is handed over because OnSelectGridViewChanged replaces m_boundView and goes on
    // reading the view it was given.
    RefPtr<IVMSDataPRE> copy(IVMSDataPRE::CreateObject());
    copy->Copy(m_boundView.get());
    const int index = m_boundIndex;
    m_boundIndex = -1;
    m_manager->ReleaseConnection(true);
    OnSelectGridViewChanged(copy.get(), index, m_grid, m_device.get());
}

void PTZWidget::Rebind(IVMSDataPRE* view, int index, QWidget* grid, IVMSDataDEV* dev)
{
    {
        // With no index bound, even the same window goes through the whole binding again.
        m_boundIndex = -1;
    }
    OnSelectGridViewChanged(view, index, grid, dev);
}

bool PTZWidget::BoundChannel(PtzChannelInfo& info, QByteArray& key) const
{
    const IVMSDataPanelGrid* grid = m_boundView ? m_boundView->GetGridByIndex(m_boundIndex) : nullptr;
    if (!grid)
        return false;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(Server(), grid->GetDevID(), device.get());
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_CHN, grid->GetChanID()));
    auto* channel = dynamic_cast<IVMSDataCHN*>(record.get());
    if (!channel)
        return false;
    // The manager finds a connection by this key and the channel index. It is the cloud ID for a
    // cloud device, but the address for other devices and for a cloud device with login type 4. If
    // it comes out empty, StartChannel starts nothing.
    key = (device->GetCloud() && device->GetCloudLoginType() != kCloudLoginByAccount ? device->GetCloudID()
                                                                                     : device->GetAddress())
              .toUtf8();
    QString url;
    device->GetDeviceURL(url);
    info.channelId = grid->GetChanID();
    info.index = channel->GetChnIndex();
    info.deviceUrl = url.toUtf8();
    info.accessKey = device->GetAccessKey().toUtf8();
    info.protocol = device->GetProtocal();
    info.iot = device->IsIOTDev();
    return true;
}

void PTZWidget::OnChnSelect()
{
    if (!m_boundView) {
        m_ui->m_btnAFReset->hide();
        return;
    }
    const IVMSDataPanelGrid* grid = m_boundView->GetGridByIndex(m_boundIndex);
    if (!grid)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(Server(), grid->GetDevID(), device.get());
    // Both buttons follow the device's abilities and are set even if the channel record is missing
    // and no connection can be started below.
    m_ui->m_btnAFReset->setVisible(device->IsSupport(kAbilityAFReset));
    m_ui->m_btn3DPTZ->setVisible(device->IsSupport(kAbilityBoxPositioning));
    PtzChannelInfo info;
    QByteArray key;
    if (!BoundChannel(info, key))
        return;
    m_manager->StartChannel(key, info);
}

bool PTZWidget::IsBoundChannel(uint32_t channelId)
{
    // the manager's threads ask: the GUI thread keeps this copy of the bound channel
    return channelId != 0 && m_sharedBoundChannel.load() == channelId;
}

bool PTZWidget::IsBoundChannel(IVMSData* channel)
{
    return channel && IsBoundChannel(channel->GetID());
}

void PTZWidget::SetFocusChannel(uint af, uint mask, IVMSData* channel)
{
    SetFocusChannel(af, mask, channel ? channel->GetID() : 0u);
}

// The call arrives under the manager's owner lock, so it only queues and returns. Using the panel
// as context also drops the queued step if the panel is destroyed first.
void PTZWidget::SetFocusChannel(uint32_t value, uint32_t mask, uint32_t channelId)
{
    // the manager's thread: the read is shown on the GUI thread
    QMetaObject::invokeMethod(
        this,
        [this, value, mask, channelId] {
            // Remembers whose mode the box shows, for the comparison in OnAFMFIndexChanged. A
            // failed read leaves 0 here.
            m_focusChannel = channelId;
            emit OnSignalAutoFocus(value, mask);
        },
        Qt::QueuedConnection);
}

void PTZWidget::OnSlotAutoFocus(uint nAutoFocus, uint nAutoFocusMask)
{
    // clear and the first addItem both change the current index; with the flag still set,
    // OnAFMFIndexChanged would write those passing values to the camera.
    m_focusComboReady = false;
    m_ui->m_cbAFMF->setVisible(nAutoFocusMask != 0);
    m_ui->m_cbAFMF->clear();
    for (const auto& item : PtzPanelRules::FocusModeItems(nAutoFocusMask))
        m_ui->m_cbAFMF->addItem(Tr(item.first.toLatin1().constData()), item.second);
    if (m_ui->m_cbAFMF->count() > 0) {
        // ready first: the camera's own mode, once shown, is written back to it
        m_focusComboReady = true;
        // An item's position doubles as the mode. After filling, index 0 is current: mode 2 moves
        // it from 0 to 2 and 2 is written, while mode 0 changes nothing and causes no write.
        m_ui->m_cbAFMF->setCurrentIndex(static_cast<int>(nAutoFocus));
    }
}

void PTZWidget::OnAFMFIndexChanged(int index)
{
    if (index < 0 || !m_focusComboReady)
        return;
    PtzChannelInfo info;
    QByteArray key;
    // Only the shown window's camera takes the mode: a focus channel read for a window since left would
    // have the operator's choice written to a camera he no longer sees.
    if (BoundChannel(info, key) && info.channelId == m_focusChannel)
        m_manager->StartFocusWrite(index, info);
}

PtzPanelRules::RunState PTZWidget::CurrentState()
{
    return m_runStates.Get(m_currentChannelId);
}

bool PTZWidget::CanStartOperation()
{
    // The running operation is reported to the user here, so a caller that gets false only has to
    // put its button back.
    const int state = CurrentState().state;
    if (state == PtzPanelRules::PTZSTATE_IDLE)
        return true;
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"),
                                              Tr(PtzPanelRules::BlockingText(state).toLatin1().constData()),
                                              1, QStringLiteral("#"));
    return false;
}

void PTZWidget::SetRunState(int kind, int state, int row)
{
    // The state is filed under the channel that is current when this runs, which is why the
    // start's answer in OnBtnHScan compares channels first.
    m_runStates.Set(m_currentChannelId, kind, state, row);
}

int PTZWidget::CurrentRunState()
{
    return CurrentState().state;
}

int PTZWidget::CurrentRunRow()
{
    return CurrentState().row;
}

void PTZWidget::Notify(const char* title, const char* text, int kind)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), kind, QStringLiteral("#"));
}

void PTZWidget::NotifyFailure(const char* text)
{
    Notify("K2356_Fail", text, 1);
}

void PTZWidget::PostScan(unsigned command, int param1, int param2, std::function<void(int)> answer)
{
    const std::shared_ptr<IPTZManager> manager = m_manager;
    PostCommand(
        PtzController::Control,
        [manager, command, param1, param2] {
            // With no player and no IoT flag, a scan goes through the bound connection. Ending a
            // scan is a command of its own, hence the stop flag stays false.
            return manager->PtzControl(command, param1, param2, 0, false,
                                       QString::fromLatin1(kPtzProtocolName), nullptr, false)
                       ? 0
                       : -1;
        },
        std::move(answer));
}

void PTZWidget::OnBtnHScan(bool bChecked)
{
    // True between posting a start and its answer, and only for the current channel; -1 means that
    // no start is waiting. Unchecking in that time only notes a stop, which the answer then
    // carries out.
    const bool starting = m_hscanStartChannel >= 0 && m_hscanStartChannel == m_currentChannelId;
    if (bChecked) {
        if (starting) {
            // checked again before the start answered: the scan runs on, the stop waiting for it goes
            m_hscanStopOwed = false;
            return;
        }
        if (!CanStartOperation()) {
            m_ui->m_btnHscan->setChecked(false);
            return;
        }
        const int channel = m_currentChannelId;
        m_hscanStartChannel = channel;
        m_hscanStopOwed = false;
        PostScan(JXPTZ_HSCAN_START, m_ui->m_sliderSpeed->value(), 0, [this, channel](int result) {
            // another window was selected meanwhile: its run states were emptied and its button is its own
            if (m_hscanStartChannel != channel || channel != m_currentChannelId) {
                // If a start for another channel is waiting by now, the field belongs to that one
                // and stays.
                if (m_hscanStartChannel == channel)
                    m_hscanStartChannel = -1;
                return;
            }
            m_hscanStartChannel = -1;
            const bool stopOwed = std::exchange(m_hscanStopOwed, false);
            if (result == 0) {
                // Has to come before StopHScan, which does nothing unless the state says that a
                // scan runs.
                SetRunState(PtzPanelRules::PTZRUN_HSCAN, PtzPanelRules::PTZSTATE_HSCAN, 0);
                if (stopOwed)
                    StopHScan();
                return;
            }
            NotifyFailure("K6404_OperationFail");
            m_ui->m_btnHscan->setChecked(false);
        });
        return;
    }
    if (starting) {
        // unchecked before the start answered: the stop follows that answer, else the scan would run on
        // under an unchecked button and refuse every later start
        m_hscanStopOwed = true;
        return;
    }
    StopHScan();
}

void PTZWidget::StopHScan()
{
    if (CurrentRunState() != PtzPanelRules::PTZSTATE_HSCAN)
        return;
    PostScan(JXPTZ_HSCAN_STOP, 0, m_ui->m_sliderSpeed->value(), [this](int result) {
        if (result == 0) {
            SetRunState(PtzPanelRules::PTZRUN_NONE, PtzPanelRules::PTZSTATE_IDLE, -1);
            return;
        }
        NotifyFailure("K6404_OperationFail");
        // After a refused stop the state still says that the scan runs; the button is checked
        // again to match, and the next click tries the stop once more.
        m_ui->m_btnHscan->setChecked(true);
    });
}

void PTZWidget::OnBtn3DPTZ()
{
    if (!m_grid || !DrawsPositioningBoxes(m_grid))
        return;
    bool on = false;
    // The window holds the mode, so it is read there and flipped, not taken from the button. If
    // the window cannot be asked, its mode is left as it is.
    if (!QMetaObject::invokeMethod(m_grid, "GetEnable3DPTZ", Q_RETURN_ARG(bool, on)))
        return;
    QMetaObject::invokeMethod(m_grid, "SetEnable3DPTZ", Q_ARG(bool, !on));
}

void PTZWidget::On3dptzLocated(QPoint pos1, QPoint pos2, int zoomInstruction)
{
    const IVMSDataPanelGrid* grid = m_boundView ? m_boundView->GetGridByIndex(m_boundIndex) : nullptr;
    if (!grid)
        return;
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_CHN, grid->GetChanID()));
    auto* channel = dynamic_cast<IVMSDataCHN*>(record.get());
    if (!channel)
        return;
    // Everything is copied into the request, because the call runs later on another thread, when
    // another window may be bound. It uses the CGI address and login kept at selection, not the
    // manager's connection.
    Ptz3DLocateRequest request;
    request.x1 = pos1.x();
    request.y1 = pos1.y();
    request.x2 = pos2.x();
    request.y2 = pos2.y();
    request.mode = zoomInstruction;
    request.channel = channel->GetChnIndex();
    {
        request.cgiUrl = m_cgiUrl.toUtf8();
        request.user = m_user.toUtf8();
        request.password = m_password.toUtf8();
    }
    // the camera may take its time: the request waits on the channel's thread, in order with the other
    // commands; a failing device is not reported, the picture shows whether the camera turned
    PostCommand(PtzController::Control, [request] { return PtzLocate3D(request); });
}

void PTZWidget::OnSlot3DPTZVisible(bool visible)
{
    m_ui->m_btn3DPTZ->setVisible(visible);
}

void PTZWidget::ResetChannelState(int channelId)
{
    bool had = false;
    {
        had = m_runStates.Has(channelId);
    }
    // The lists are emptied only for a channel with recorded run states; for another channel they
    // stay as they are.
    if (had)
        ClearPtzLists();
}
