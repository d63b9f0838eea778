#include "device/maintenance/RemoteConfigurationDialog.h"

#include "base/DevicesStatusServices.h"
#include "device/tools/CheckSharedDeviceAccess.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/Customization.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QLabel>

#include <cstring>

namespace {
constexpr uint32_t kDeviceType = 257;
constexpr uint32_t kCloudType = 3585;
constexpr int kWholeDevice = -1;
constexpr int kLevelInfo = 0;
constexpr int kLevelFailure = 1;
const QString kNoticeExtra = QStringLiteral("#");
const QString kRtsp = QStringLiteral("rtsp");
const QString kOnvifPath = QStringLiteral("/onvif");

// Touched on the GUI thread only.
struct HostState
{
    bool idle = true;
    int device = 0;
    QPointer<RemoteConfigurationDialog> dialog;
    QPointer<QWidget> widget;
    QString loadingText;
    // A dialog torn down while its worker still waits on the device: the session stays busy until the
    // worker ends, so that its late answer cannot reach the next dialog.
    RemoteConfigurationDialog* lingering = nullptr;
};

HostState& State()
{
    static HostState state;
    return state;
}

void CopyText(char* field, size_t size, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const size_t length = qMin(static_cast<size_t>(bytes.size()), size - 1);
    std::memcpy(field, bytes.constData(), length);
    field[length] = '\0';
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, kNoticeExtra);
}
} // namespace

ZodudDialog::ZodudDialog(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_label(new QLabel())
{
    m_label->setWordWrap(true);
    SetMainWidget(m_label, true);
    setFixedSize(kWidth, kHeight);
    SetResizable(false);
    SetMovementMode(MoveAnywhere);
    SetDefaultButton(ConfirmButton);
}

void ZodudDialog::SetMessage(const QString& text)
{
    SetTitle(tr("K4603_LbInfo"));
    m_label->setText(text);
}

QString ZodudDialog::Message() const
{
    return m_label->text();
}

RemoteConfigurationDialog::RemoteConfigurationDialog(QWidget* parent, Qt::WindowFlags flags)
    : ZODUD::FrameLessDialog(parent, flags),
      JXCDispatcher(QStringLiteral("RemoteConfigurationDialog"), {}, Main), CJXThread(nullptr, 0, 30),
      m_reconnectShown(QEvent::registerEventType()), m_reconnectHidden(QEvent::registerEventType())
{
    setObjectName(QStringLiteral("RemoteConfigurationDialog"));
    std::memset(&m_info, 0, sizeof(m_info));
    SetDefaultButton(NoButton);
    setFixedWidth(kWidth);
    setFixedHeight(ZODUD::Applicatioin::GetScreenMinHeight());
    SetMovementMode(MoveAnywhere);
    SetDestroyOnClose(false);
    m_supportsOnvif = ZODUD::Customization().GetSupportOnvifSetting();
    // Queued when the library reports from its own thread.
    connect(this, &RemoteConfigurationDialog::LoadWidget, this, &RemoteConfigurationDialog::OnLoadWidget);
}

RemoteConfigurationDialog::~RemoteConfigurationDialog()
{
    // The parent page may delete the dialog without OnDelDialog: the session must not stay busy.
    Detach();
    // Only a dialog deleted with its parent while the device still keeps the worker waiting gets here with
    // a running worker; its members go now, so the worker is waited for.
    ThreadStop();
    ReleaseLingering();
}

int RemoteConfigurationDialog::OnAppEvent(VMSAppEvent*)
{
    return 0;
}

bool RemoteConfigurationDialog::event(QEvent* event)
{
    if (event->type() == m_reconnectShown) {
        if (!m_reconnectNotice)
            m_reconnectNotice = new ZodudDialog(this);
        m_reconnectNotice->SetMessage(tr("K6822_ReConnect"));
        m_reconnectNotice->show();
        return true;
    }
    if (event->type() == m_reconnectHidden) {
        if (m_reconnectNotice)
            m_reconnectNotice->hide();
        return true;
    }
    return ZODUD::FrameLessDialog::event(event);
}

bool RemoteConfigurationDialog::IsIdle()
{
    return State().idle;
}

int RemoteConfigurationDialog::SessionDevice()
{
    return State().device;
}

RemoteConfigurationDialog* RemoteConfigurationDialog::SessionDialog()
{
    return State().dialog;
}

QWidget* RemoteConfigurationDialog::ConfigWidget()
{
    return State().widget;
}

bool RemoteConfigurationDialog::CanOpen(int deviceId)
{
    HostState& state = State();
    if (state.idle)
        return true;
    if (deviceId == state.device || state.device < 1) {
        if (state.dialog) {
            state.dialog->m_closeRequested = false;
            state.dialog->show();
        }
        return false;
    }
    Notify(tr("K4602_LbTitle"), state.loadingText, kLevelInfo);
    return false;
}

void RemoteConfigurationDialog::Refuse()
{
    State().idle = true;
}

void RemoteConfigurationDialog::FillDeviceInfo(RemoteConfigDeviceInfo& info, const QString& deviceUrl,
                                               const QString& cgiUrl, const QString& accessKey, bool iot)
{
    std::memset(&info, 0, sizeof(info));
    CopyText(info.deviceUrl, sizeof(info.deviceUrl), deviceUrl);
    CopyText(info.cgiUrl, sizeof(info.cgiUrl), cgiUrl);
    if (!accessKey.isEmpty()) {
        CopyText(info.accessKey, sizeof(info.accessKey), accessKey);
        CopyText(info.accessKey2, sizeof(info.accessKey2), accessKey);
    }
    info.iot = iot ? 1 : 0;
}

bool RemoteConfigurationDialog::OpenDevice(int deviceId, int knownOnline)
{
    HostState& state = State();
    if (!state.widget)
        state.widget = CreateRemoteConfigWidget();
    if (state.dialog && state.dialog != this) {
        state.dialog->OnDelDialog();
        state.dialog = nullptr;
    }
    state.idle = false;
    m_loaded = true;

    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(JXCGetVMSObject(server, kDeviceType, deviceId)));
    if (!device) {
        Refuse();
        return false;
    }
    m_deviceId = deviceId;
    // the stored record carries no online state: unless the caller knows it, the reported status decides
    device->SetOnline(knownOnline >= 0 ? knownOnline : DevicesStatusServices::IsOnline(device.get()));
    if (device->IsOnline() == 0 || !device->IsActived()) {
        Notify(tr("K4505_Fail"), tr("K1005_DevOffline"), kLevelFailure);
        Refuse();
        return false;
    }
    // A shared device's rules and clock are asked by the worker before the load: both may wait.
    m_shareCheck = false;
    m_shareCode = 0;
    if (device->IsFromShare()) {
        RefPtr<IVMSList> clouds(IVMSList::CreateObject());
        JXCGetVMSObjectAll(server, kCloudType, clouds.get());
        for (int i = 0; i < clouds->GetCount(); ++i) {
            auto* cloud = static_cast<IVMSDataCloud*>(clouds->At(i));
            if (!cloud || cloud->GetID() != device->GetCloud())
                continue;
            m_shareUser = cloud->GetUser();
            m_sharePassword = cloud->GetPwd();
            m_shareTarget = SharedAccess::TargetOf(device.get());
            m_shareCheck = true;
            break;
        }
    }
    QString deviceUrl;
    if (!device->GetDeviceURL(deviceUrl) || deviceUrl.isEmpty()) {
        Refuse();
        return false;
    }
    m_protocol = device->GetProtocal();
    if (m_protocol == kRtsp || (deviceUrl.contains(kOnvifPath) && !m_supportsOnvif)) {
        ZODUD::MessageBox::Warning(this, QString(), tr("K6865_DeviceNoSupportFunction"));
        Refuse();
        return false;
    }
    const QString cgiUrl = DevicesStatusServices::CgiUrl(device.get());
    if (cgiUrl.isEmpty()) {
        Refuse();
        return false;
    }
    FillDeviceInfo(m_info, deviceUrl, cgiUrl, device->GetAccessKey(), device->IsIOTDev());

    SetMainWidget(state.widget, false);
    state.widget->show();
    const QString title =
        VMSTranslator::Text(tr("K0033_RemoteConfig")) + QStringLiteral(" - ") + device->GetName();
    SetTitle(title);
    state.loadingText = title + QStringLiteral("  ") + VMSTranslator::Text(tr("K2504_Loading"));
    state.device = m_deviceId;
    state.dialog = this;
    connect(state.widget, SIGNAL(configReboot()), this, SLOT(OnConfigReboot()), Qt::UniqueConnection);
    m_busy = ZODUD::BusyLoading::animate(GetMainWidget());
    RemoteConfigSetCallback(&RemoteConfigurationDialog::RemoteConfigEventCallback, this);
    m_loaded = false;
    m_working = true;
    ThreadStart();
    return true;
}

int RemoteConfigurationDialog::OnThreadRun()
{
    if (m_shareCheck) {
        const int code = CheckSharedDeviceAccess(m_shareUser, m_sharePassword, kShareOperation, m_shareTarget,
                                                 kWholeDevice);
        if (code != 0) {
            m_shareCode = code;
            emit LoadWidget(kRemoteConfigLoadFailed);
            return 0;
        }
    }
    // The device's ability record goes with the addresses; it stays zero when the device does not answer.
    JXCGIHANDLE cgi = nullptr;
    if (JXCGIConfigCreate(&cgi, m_info.cgiUrl) == 0 && cgi) {
        JXCGIConfigGetABility(cgi, reinterpret_cast<uint8_t*>(m_info.ability));
        JXCGIConfigDelete(cgi);
    }
    initRemoteConfig(&m_info);
    return 0;
}

void RemoteConfigurationDialog::OnThreadClose()
{
    // Queued behind the load's own report; dropped if the dialog is deleted first.
    QMetaObject::invokeMethod(
        this, [this] { OnWorkerEnded(); }, Qt::QueuedConnection);
}

void RemoteConfigurationDialog::OnWorkerEnded()
{
    // The body has returned: this join ends at once.
    ThreadStop();
    m_working = false;
    if (!m_detached)
        return;
    // A load that finished after the dialog was torn down may have opened the library's session; while
    // this dialog lingers no other session can have started.
    if (State().lingering == this)
        RemoteConfigDeviceClose();
    ReleaseLingering();
    deleteLater();
}

void RemoteConfigurationDialog::ReleaseLingering()
{
    HostState& state = State();
    if (state.lingering != this)
        return;
    state.lingering = nullptr;
    state.idle = true;
    state.device = 0;
}

int RemoteConfigurationDialog::RemoteConfigEventCallback(void* user, int event, int value)
{
    if (!user)
        return -1;
    auto* dialog = static_cast<RemoteConfigurationDialog*>(user);
    if (event != kRemoteConfigEventLoad)
        return 0;
    if (value == kRemoteConfigLoaded || value == kRemoteConfigLoadFailed) {
        emit dialog->LoadWidget(value);
    } else if (value == kRemoteConfigPasswordChanged) {
        JXCHandle server = DevicesStatusServices::Server();
        RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(
            JXCGetVMSObject(server, kDeviceType, static_cast<uint32_t>(dialog->m_deviceId))));
        if (device) {
            device->SetPwdChanged(true);
            device->SetSynced(false);
            JXCUpdateDev(server, device.get());
        }
    }
    return 0;
}

void RemoteConfigurationDialog::OnLoadWidget(int result)
{
    // A torn-down dialog's late answer: the worker's end closes what it opened.
    if (m_detached)
        return;
    const int shareCode = m_shareCode;
    if (shareCode != 0) {
        // The share refused before the library was asked. The dialog ends as a failed load does.
        done(0);
        const QString text = shareCode == kSharedAccessNoRight       ? tr("K8686_ShareNoPermission")
                             : shareCode == kSharedAccessOutsideTime ? tr("K8687_ShareNoPeriod")
                                                                     : tr("K8682_SharedDeviceNoSupport");
        Notify(tr("K4505_Fail"), text, kLevelFailure);
    } else if (m_closeRequested) {
        RemoteConfigDeviceClose();
    } else if (result == kRemoteConfigLoaded) {
        RemoteConfigShow();
    } else {
        // Ended, not only hidden: this frame's exec runs until done, and the opener's CloseRemoteDevice
        // follows exec. A dialog hidden under its exec kept the opener waiting until the dialog was deleted,
        // which then went on with the freed dialog.
        done(0);
        Notify(tr("K4602_LbTitle"),
               GetTitle() + QStringLiteral(" ") + VMSTranslator::Text(tr("K0499_UpgNetErr")), kLevelInfo);
    }
    if (m_busy) {
        m_busy->Stop();
        m_busy = nullptr;
    }
    State().idle = true;
    m_loaded = true;
}

void RemoteConfigurationDialog::CloseRemoteDevice()
{
    m_closeRequested = true;
    if (m_loaded)
        RemoteConfigDeviceClose();
}

void RemoteConfigurationDialog::Detach()
{
    // The worker may wait on a silent device for its time-outs: it is never joined here.
    HostState& state = State();
    if (state.widget && state.widget->parentWidget() && isAncestorOf(state.widget)) {
        state.widget->hide();
        state.widget->setParent(nullptr);
    }
    if (m_busy) {
        m_busy->Stop();
        m_busy = nullptr;
    }
    if (state.dialog == this || !state.dialog) {
        if (state.dialog == this && !m_loaded) {
            // Torn down while loading: busy until the worker ends, never for good.
            RemoteConfigDeviceClose();
            if (m_working) {
                state.lingering = this;
            } else {
                state.idle = true;
            }
        }
        state.device = 0;
        state.dialog = nullptr;
        RemoteConfigSetCallback(nullptr, nullptr);
    }
}

void RemoteConfigurationDialog::OnDelDialog()
{
    Detach();
    delete m_reconnectNotice;
    m_reconnectNotice = nullptr;
    if (m_working) {
        // Deleted once the worker has ended (OnWorkerEnded).
        m_detached = true;
        return;
    }
    deleteLater();
}

void RemoteConfigurationDialog::OnConfigReboot()
{
    ZODUD::FrameLessDialog::OnCancel();
}

void RemoteConfigurationDialog::DestroyAll()
{
    HostState& state = State();
    if (state.dialog)
        state.dialog->OnDelDialog();
    RemoteConfigDeviceClose();
    delete state.widget;
    state.widget = nullptr;
    // A load cut short by the page's closing keeps the next request out only until its worker ends.
    if (!state.lingering) {
        state.idle = true;
        state.device = 0;
    }
    state.dialog = nullptr;
}

int RemoteConfigurationDialog::Run(QWidget* page, int deviceId, int knownOnline)
{
    if (!CanOpen(deviceId))
        return -1;
    auto* dialog = new RemoteConfigurationDialog(page);
    if (!dialog->OpenDevice(deviceId, knownOnline)) {
        if (page)
            page->activateWindow();
        return -1;
    }
    QPointer<RemoteConfigurationDialog> shown(dialog);
    const int result = dialog->exec(ZODUD::ShowModalWindow);
    // DestroyAll (the device page closing) may delete the dialog under exec; it closed the device itself.
    if (shown)
        shown->CloseRemoteDevice();
    return result;
}
