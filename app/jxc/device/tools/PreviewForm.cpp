/*
 * Previews one device, search answer or group item live. SetPreviewData turns the record into
 * m_device, m_record and the channel list. StartView builds the stream address and the window's
 * grid record, then has a worker run a PreviewDeviceCheck. ApplyCheck takes over its findings, and
 * OnDeviceOpenReturn plays the stream or shows the log-in. m_check is the check whose answer
 * counts; SetPreviewData and OnClose let go of it, so a late answer changes nothing. While
 * m_filling is set, changes of the channel list start no view.
 */
#include "device/tools/PreviewForm.h"

#include "base/DevicesStatusServices.h"
#include "device/tools/DeviceStreamUrl.h"
#include "device/tools/PreviewDeviceCheck.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/ComboBox.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/autoFitPushButton.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kFormWidth = 982;
constexpr int kFormHeight = 696;
constexpr int kFormSpacing = 10;
constexpr int kTipsMinWidth = 400;
constexpr int kToastPointSize = 12;
const QString kProtocolRtsp = QStringLiteral("rtsp");
const QString kProtocolOnvif = QStringLiteral("onvif");
const QString kZeroChannel = QStringLiteral("zero channel");

// Maps a log-in code to its text key. A code without an entry gives null, and OnShowNotifyWindow
// then shows no toast. -2 is also PreviewDeviceCheck::kErrTunnel, so a tunnel that was not made in
// time reads as a time-out.
const char* ReasonKey(int code)
{
    switch (code) {
    case -1:
        return "K6311_UserPwderror!";
    case -2:
        return "K0463_TimeoutErr";
    case -27:
        return "K0467_BusyErr";
    case -29:
        return "K0461_PasswordErr";
    case -30:
        return "K0462_AccountErr";
    case -31:
        return "K0464_ReloginErr";
    case -32:
        return "K0465_LockErr";
    case -33:
        return "K0466_BlacklistErr";
    case -34:
        return "K0468_NotFoundHostErr";
    case -35:
        return "K0469_InactiveErr";
    case -36:
        return "K0470_CustomerNumErr";
    default:
        return nullptr;
    }
}
} // namespace

PreviewForm::PreviewForm(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("PreviewForm"));
    SetDefaultButton(NoButton);
    BuildForm();
    m_comboBoxChannel->hide();
    // setChecked does not emit clicked, so choosing the default stream starts no view.
    m_radiobuttonMainStream->setChecked(true);
    ShowLogin(false);
    connect(m_radiobuttonMainStream, &QRadioButton::clicked, this, &PreviewForm::OnRadioButtonClicked);
    connect(m_radiobuttonSubStream, &QRadioButton::clicked, this, &PreviewForm::OnRadioButton2Clicked);
    connect(m_btnLogin, &QPushButton::clicked, this, &PreviewForm::OnBtnLoginClicked);
    connect(this, &PreviewForm::ShowNotifyWindow, this, &PreviewForm::OnShowNotifyWindow);
    connect(m_comboBoxChannel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewForm::OncurrentIndexChanged);
    connect(this, &PreviewForm::ShowDevChannels, this, &PreviewForm::OnShowDevChannels);
    connect(this, &PreviewForm::SignalDeviceKeyChanged, this, &PreviewForm::OnDeviceKeyChanged);
    connect(this, &PreviewForm::SignalSubDevChanged, this, &PreviewForm::OnSubDevChanged);
    resize(kWidth, kHeight);
    setFixedWidth(kWidth);
    setWindowIcon(
        QIcon(DAVIrovude::GetStyleFolder() + QStringLiteral("image/controlpanel/btn_MainView.png")));
    m_settingsCallback.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) -> long {
        return OnVideoSettingsChanged(static_cast<int>(code));
    }));
    SysConfigPage::Attach(m_settingsCallback.get());
}

PreviewForm::~PreviewForm()
{
    // Detached first, because the callback holds this form's pointer and a settings change must
    // not reach a form being torn down.
    SysConfigPage::Detach(m_settingsCallback.get());
    StopSpinner();
    if (m_waitTimer != 0)
        killTimer(m_waitTimer);
    if (m_panel)
        m_panel->ClosePanel();
}

void PreviewForm::BuildForm()
{
    QWidget* form = GetMainWidget();
    form->setWindowTitle(QCoreApplication::translate("dlgpreview", "Dialog"));
    form->resize(kFormWidth, kFormHeight);
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(kFormSpacing);
    auto* loginRow = new QHBoxLayout();
    m_labelUserName = new QLabel(tr("K0001_Username"), form);
    m_labelUserName->setObjectName(QStringLiteral("m_labelUserName"));
    m_lineEditUserName = new QLineEdit(form);
    m_lineEditUserName->setObjectName(QStringLiteral("m_lineEditUserName"));
    m_labelPassword = new QLabel(tr("K0005_Password"), form);
    m_labelPassword->setObjectName(QStringLiteral("m_labelPassword"));
    m_lineEditPassword = new QLineEdit(form);
    m_lineEditPassword->setObjectName(QStringLiteral("m_lineEditPassword"));
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_btnLogin = new AutoPushButton(tr("K0432_Login"), form);
    m_btnLogin->setObjectName(QStringLiteral("m_btnLogin"));
    loginRow->addWidget(m_labelUserName);
    loginRow->addWidget(m_lineEditUserName);
    loginRow->addWidget(m_labelPassword);
    loginRow->addWidget(m_lineEditPassword);
    loginRow->addWidget(m_btnLogin);
    layout->addLayout(loginRow);

    m_widgetView = new QWidget(form);
    m_widgetView->setObjectName(QStringLiteral("m_widgetView"));
    m_widgetView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* viewLayout = new QVBoxLayout(m_widgetView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new ZODUD::VideoDisplayPanel(m_widgetView);
    // One cell: VideoWindow asks for grid 0 and the form works with that window.
    m_panel->SetGridLayout(1, 1, -1, -1);
    viewLayout->addWidget(m_panel);
    layout->addWidget(m_widgetView, 1);

    auto* bottom = new QHBoxLayout();
    m_radiobuttonMainStream = new QRadioButton(tr("K0435_MainStream"), form);
    m_radiobuttonMainStream->setObjectName(QStringLiteral("m_radiobuttonMainStream"));
    m_radiobuttonSubStream = new QRadioButton(tr("K0436_SubStream"), form);
    m_radiobuttonSubStream->setObjectName(QStringLiteral("m_radiobuttonSubStream"));
    // the stream choices keep their whole texts; the tips give way
    for (QRadioButton* stream : {m_radiobuttonMainStream, m_radiobuttonSubStream})
        stream->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_comboBoxChannel = new ComboBox(form);
    m_comboBoxChannel->setObjectName(QStringLiteral("m_comboBoxChannel"));
    m_labelTips = new QLabel(form);
    m_labelTips->setObjectName(QStringLiteral("m_labelTips"));
    m_labelTips->setMinimumWidth(kTipsMinWidth);
    bottom->addWidget(m_radiobuttonMainStream);
    bottom->addWidget(m_radiobuttonSubStream);
    bottom->addWidget(m_comboBoxChannel);
    bottom->addStretch();
    bottom->addWidget(m_labelTips);
    layout->addLayout(bottom);
}

int PreviewForm::OnVideoSettingsChanged(int kind)
{
    if (!m_panel)
        return -1;
    // Other kinds of settings do not touch the picture and count as handled. For video settings,
    // windows without a player are skipped.
    if (kind != SysConfigPage::KindVideo)
        return 0;
    for (int i = 0; i < m_panel->GridCount(); ++i) {
        ZODUD::VideoGrid* window = m_panel->GetIndexGrid(i);
        if (!window || !window->GetPlayer())
            continue;
        DAVIrovude::SetDisplayScale(window->GetPlayer());
        DAVIrovude::SetShowSmart(window->GetPlayer());
        DAVIrovude::SetPlayMode(window->GetPlayer());
    }
    return 0;
}

ZODUD::VideoGrid* PreviewForm::VideoWindow() const
{
    return m_panel ? m_panel->GetIndexGrid(0) : nullptr;
}

void PreviewForm::UseSubStream()
{
    // ResetRecord, StartView and SwitchStream now leave the caller's title alone, and the form
    // stays in this mode, as nothing here clears the flag. Checking the button emits no clicked,
    // so the choice takes effect when the next start reads CurrentStream.
    m_keepTitle = true;
    m_radiobuttonSubStream->setChecked(true);
}

void PreviewForm::SetSingleItemMode()
{
    UseSubStream();
    m_comboBoxChannel->hide();
    // the single item's window is narrower than the tips' room of the full dialog
    m_labelTips->setMinimumWidth(0);
}

void PreviewForm::showEvent(QShowEvent* event)
{
    m_closed = false;
    ZODUD::FrameLessDialog::showEvent(event);
    // The framework's delayed loading starts the view of the first opening only; the page keeps this dialog
    // and opens it again for the next look.
    if (m_loaded && !event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            // The start waits for the event loop, and the dialog may be hidden again by then.
            // Spontaneous shows are left out above because they come from the window system, such
            // as a restore after minimizing, and are no new opening.
            if (isVisible())
                StartView(CurrentStream());
        });
}

int PreviewForm::CurrentStream() const
{
    // With neither button checked the main stream is taken.
    return m_radiobuttonMainStream->isChecked() || !m_radiobuttonSubStream->isChecked()
               ? DeviceStreamUrl::kMainStream
               : DeviceStreamUrl::kSubStream;
}

void PreviewForm::ShowLogin(bool show)
{
    // A cloud device's fields stay hidden even when the log-in is asked for. StreamUser and
    // StreamPassword go by this visibility.
    const bool visible = show && !m_cloudLogin;
    for (QWidget* widget : {static_cast<QWidget*>(m_btnLogin), static_cast<QWidget*>(m_labelPassword),
                            static_cast<QWidget*>(m_labelUserName), static_cast<QWidget*>(m_lineEditPassword),
                            static_cast<QWidget*>(m_lineEditUserName)})
        widget->setVisible(visible);
}

void PreviewForm::ResetRecord()
{
    if (!m_keepTitle)
        SetTitle(QString());
    // -1 in both says that no channel plays; SwitchStream reads m_channelPos to choose between
    // changing a running stream and a full start.
    m_channelPos = -1;
    m_stream = -1;
    m_pendingSearchId = 0;
    // A null m_record after loading is how SetPreviewData learns that the record could not be
    // used.
    m_record.reset();
    m_device.reset();
    m_cloudLogin = false;
    ShowLogin(false);
    m_deviceId = 0;
    m_accessKey.clear();
}

// Loads a record into the form. The result is -1 for null or a record that could not be loaded,
// and 0 otherwise, even while a device's channels are still awaited. A view is started here just
// for keepSameDevice with channels in the list; other callers call StartView themselves or leave
// it to the opening of the dialog.
int PreviewForm::SetPreviewData(IVMSData* record, bool keepSameDevice, bool quietCombo)
{
    if (!record)
        return -1;
    // Names belong to the record shown before; without them the next check asks for them again.
    m_channelNames.reset();
    // A device already loaded with its channels is kept. A spinner means that its channels were
    // still awaited, so then the record is loaded anew.
    if (keepSameDevice && !m_spinner && m_device && m_record && m_record->GetObjectID() == VMS_OBJ_DEV &&
        m_device->GetChanNumber() != 0)
        return 0;
    ResetRecord();
    // An answer still on its way belongs to the record before.
    m_check.reset();
    const bool blocked = m_comboBoxChannel->blockSignals(quietCombo);
    if (record->GetObjectID() == VMS_OBJ_DEV) {
        if (auto* device = dynamic_cast<IVMSDataDEV*>(record))
            LoadDevice(device);
    } else if (record->GetObjectID() == VMS_OBJ_DEV_SEARCH) {
        LoadSearchAnswer(record);
    } else if (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM) {
        LoadGroupItem(record, quietCombo);
    }
    // Puts back the state found on entry instead of unblocking, so a caller that had blocked the
    // signals keeps them blocked.
    m_comboBoxChannel->blockSignals(blocked);
    if (!m_record)
        return -1;
    // An RTSP device gets no stream choice. The hidden buttons keep their checked state, and
    // CurrentStream still reads it.
    const bool rtsp = m_device && m_device->GetProtocal() == kProtocolRtsp;
    m_radiobuttonMainStream->setVisible(!rtsp);
    m_radiobuttonSubStream->setVisible(!rtsp);
    if (m_comboBoxChannel->count() > 0) {
        // The channels have arrived, so the wait an earlier call may have begun ends here; its
        // timer would otherwise report a time-out on a loaded view.
        StopSpinner();
        if (m_waitTimer != 0) {
            killTimer(m_waitTimer);
            m_waitTimer = 0;
        }
        // Filling the list started nothing, so the view is started by hand. StartView reads the
        // list's current index itself; the 0 just has to be non-negative.
        if (keepSameDevice)
            OncurrentIndexChanged(0);
    } else {
        // The device has not reported its channels yet.
        StartSpinner();
        // A timer already running is left alone, so repeated calls do not lengthen the wait.
        if (m_waitTimer == 0)
            m_waitTimer = startTimer(kWaitChannelsMs, Qt::CoarseTimer);
    }
    return 0;
}

void PreviewForm::LoadDevice(IVMSDataDEV* device)
{
    // A copy, because the form later writes credentials, the stream key and the CGI address into
    // m_device, and the caller's record must not change with it.
    m_device.reset(static_cast<IVMSDataDEV*>(device->Clone()));
    m_deviceId = device->GetID();
    m_titleBase = device->GetName();
    m_user = device->GetUser();
    m_pwd = device->GetPwd();
    m_cloudLogin = device->IsCloudTunnel();
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (JXCHandle server = DevicesStatusServices::Server())
        JXCQueryDataByObj(server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, m_deviceId, 0);
    // Clearing, adding and selecting each can move the current index. The flag makes
    // OncurrentIndexChanged ignore that even when the caller left the signals unblocked.
    m_filling = true;
    m_comboBoxChannel->clear();
    m_comboBoxChannel->setEnabled(true);
    int preset = -1;
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i));
        if (!channel)
            continue;
        QString text;
        // Channel 3 named "Door" is listed as "3 Door". Channel 0 gets no number, and the words
        // "zero channel" in its name are put into the user's language.
        if (channel->GetChnIndex() != 0)
            text = QStringLiteral("%1 %2").arg(channel->GetChnIndex()).arg(channel->GetChnName());
        else
            text = QString(channel->GetChnName()).replace(kZeroChannel, tr("K6060_ChannelZero"));
        m_comboBoxChannel->addItem(text, channel->GetID());
        // The first channel with the preset number wins; without one, entry 0 is selected below.
        if (channel->GetChnIndex() == m_presetChannel && preset < 0)
            preset = m_comboBoxChannel->count() - 1;
    }
    if (m_comboBoxChannel->count() > 0)
        m_comboBoxChannel->setCurrentIndex(preset >= 0 ? preset : 0);
    m_comboBoxChannel->show();
    m_filling = false;
    // A second copy, so what is later written into m_device does not show in m_record.
    m_record = RefPtr<IVMSData>(m_device->Clone());
}

void PreviewForm::LoadGroupItem(IVMSData* record, bool quietCombo)
{
    auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(record);
    JXCHandle server = DevicesStatusServices::Server();
    if (!item || !server)
        return;
    // The whole group is loaded, not just the item: the list shows all its entries, and StartView
    // finds the selected one in the group by its id.
    RefPtr<IVMSData> groupRecord(JXCGetVMSObject(server, VMS_OBJ_GRP, item->GetGroupId()));
    auto* group = dynamic_cast<IVMSDataGRP*>(groupRecord.get());
    if (!group)
        return;
    m_filling = true;
    m_comboBoxChannel->clear();
    int selected = -1;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* entry = group->GetVideoItemByIndex(i);
        if (!entry)
            continue;
        const QString text = entry->GetChnIndex() != 0
                                 ? QStringLiteral("%1 %2").arg(entry->GetChnIndex()).arg(entry->GetName())
                                 : QString(entry->GetName()).replace(kZeroChannel, tr("K6060_ChannelZero"));
        m_comboBoxChannel->addItem(text, entry->GetID());
        // A quiet reload finds the entry by device and channel number, another load by the item's
        // own id. The first match is kept.
        const bool same =
            quietCombo ? entry->GetDevId() == item->GetDevId() && entry->GetChnIndex() == item->GetChnIndex()
                       : entry->GetID() == item->GetID();
        if (same && selected < 0)
            selected = m_comboBoxChannel->count() - 1;
    }
    m_titleBase = group->GetName();
    RefPtr<IVMSData> stored(JXCGetVMSObject(server, VMS_OBJ_DEV, item->GetDevId()));
    // If the device is no longer stored, m_device stays null: the list is filled all the same, but
    // StartView returns -1.
    if (auto* device = dynamic_cast<IVMSDataDEV*>(stored.get())) {
        m_deviceId = device->GetID();
        m_user = device->GetUser();
        m_pwd = device->GetPwd();
        item->SetDevUser(m_user);
        item->SetDevPwd(m_pwd);
        m_cloudLogin = device->IsCloudTunnel();
        m_device.reset(static_cast<IVMSDataDEV*>(device->Clone()));
    }
    if (selected >= 0)
        m_comboBoxChannel->setCurrentIndex(selected);
    // a single item's window (the caller's title kept) keeps its channel list hidden
    m_comboBoxChannel->setVisible(!m_keepTitle);
    // The list shows the item's place in the group and cannot be used to leave it. LoadDevice
    // enables it again when the form is reused for a device.
    m_comboBoxChannel->setEnabled(false);
    DAVIrovude::AdjustCboxControl(m_comboBoxChannel);
    m_filling = false;
    // Share adds a reference of its own, since groupRecord gives up its reference at the end of
    // this method.
    m_record = RefPtr<IVMSData>::Share(group);
}

void PreviewForm::LoadSearchAnswer(IVMSData* record)
{
    auto* answer = dynamic_cast<IVMSDataDEVSrh*>(record);
    if (!answer)
        return;
    // A value other than 0 marks a view opened from a search answer; OnShowDevChannels acts on it
    // once and sets it back to 0.
    m_pendingSearchId = answer->GetID();
    m_filling = true;
    m_comboBoxChannel->clear();
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> stored(server && answer->GetDeviceID()
                                ? JXCGetVMSObject(server, VMS_OBJ_DEV, answer->GetDeviceID())
                                : nullptr);
    auto* storedDevice = dynamic_cast<IVMSDataDEV*>(stored.get());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (storedDevice)
        JXCQueryDataByObj(server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, storedDevice->GetID(), 0);
    // A device stored with channels is listed by its channel records, and the entries carry their
    // ids. Otherwise the device is built from the answer with one entry whose id is 0; StartView
    // then finds no channel record and numbers it by its place, so position 0 plays channel 1.
    if (storedDevice && channels->GetCount() > 0) {
        m_device.reset(static_cast<IVMSDataDEV*>(storedDevice->Clone()));
        for (int i = 0; i < channels->GetCount(); ++i) {
            if (auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i)))
                m_comboBoxChannel->addItem(
                    QStringLiteral("%1-%2").arg(m_device->GetName()).arg(channel->GetChnIndex()),
                    channel->GetID());
        }
    } else {
        m_device.reset(IVMSDataDEV::CreateObject());
        answer->GetData(m_device.get());
        m_device->SetID(answer->GetDeviceID());
        m_device->SetChanNumber(1);
        m_comboBoxChannel->addItem(m_device->GetName() + QStringLiteral("-1"), 0);
    }
    m_comboBoxChannel->setCurrentIndex(0);
    if (!m_keepTitle)
        m_comboBoxChannel->show();
    m_filling = false;
    DAVIrovude::AdjustCboxControl(m_comboBoxChannel);
    m_deviceId = m_device->GetID();
    // A device without a name is titled by its address.
    m_titleBase = m_device->GetName().isEmpty() ? m_device->GetAddress() : m_device->GetName();
    m_user = m_device->GetUser();
    m_pwd = m_device->GetPwd();
    // Filled in ahead, so that a failed log-in shows the fields with the credentials that were
    // tried.
    m_lineEditUserName->setText(m_user);
    m_lineEditPassword->setText(m_pwd);
    m_record = RefPtr<IVMSData>(m_device->Clone());
}

QString PreviewForm::StreamUser() const
{
    // Typed text counts while the fields are shown, otherwise the record's credentials do.
    // isVisible is also false while the dialog itself is hidden.
    return m_lineEditUserName->isVisible() ? m_lineEditUserName->text() : m_user;
}

QString PreviewForm::StreamPassword() const
{
    return m_lineEditUserName->isVisible() ? m_lineEditPassword->text() : m_pwd;
}

// Prepares the selected entry's stream and sends the worker to check the device; playing begins
// later, in OnDeviceOpenReturn. A negative stream means the one the buttons show. The result is -1
// when there is nothing to show, no address can be made or the check cannot start, and 0 says just
// that the check is under way.
int PreviewForm::StartView(int stream)
{
    const int position = m_comboBoxChannel->currentIndex();
    if (!m_record || !m_device || position < 0)
        return -1;
    if (stream < 0)
        stream = CurrentStream();
    const uint32_t channelId = m_comboBoxChannel->itemData(position).toUInt();
    // Stopped before the address is worked out, so a start that fails further down leaves an empty
    // window and not the former channel's picture.
    StopView(false);
    const bool group = m_record->GetObjectID() == VMS_OBJ_GRP;
    // The form's copy can say 0 channels while some are stored by now, so the stored ones are
    // asked for before giving up. A device with id 0 is not stored and skips this.
    if (!group && m_device->GetChanNumber() == 0 && m_device->GetID() != 0) {
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        if (JXCHandle server = DevicesStatusServices::Server())
            JXCQueryDataByObj(server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, m_device->GetID(), 0);
        if (channels->GetCount() == 0) {
            VMSDBG_Printf_f(0x1, 3, "PreviewForm::StartView", "!preview,no channels on devices");
            return -1;
        }
    }
    JXCHandle server = DevicesStatusServices::Server();
    // A group's entries carry video item ids, which must not be looked up as channel ids.
    RefPtr<IVMSData> record(server && channelId && !group ? JXCGetVMSObject(server, VMS_OBJ_CHN, channelId)
                                                          : nullptr);
    auto* channel = dynamic_cast<IVMSDataCHN*>(record.get());
    // A group's entry is one of its video items.
    IVMSDataGRPVideoItem* item =
        group ? static_cast<IVMSDataGRP*>(m_record.get())->GetVideoItem(channelId) : nullptr;
    if (group && !item)
        return -1;
    QString user = StreamUser();
    QString password = StreamPassword();
    QString address;
    // The item's or channel record's number comes first. An entry with neither counts by its
    // place: position 2 is channel 3.
    const int channelNumber = item ? item->GetChnIndex() : channel ? channel->GetChnIndex() : position + 1;
    // A cloud device's item passes this branch by and takes the device's address in the next one,
    // as a cloud channel does.
    if (item && !m_cloudLogin) {
        address = item->GetURL(stream, item->GetDevUser(), item->GetDevPwd());
        // an item stored without its addresses plays its device's own, as a channel does
        if (address.isEmpty())
            address = m_device->GetStreamURL(channelNumber, stream, false);
    } else if (m_device->GetID() == 0 || !channel || m_cloudLogin) {
        address = m_device->GetStreamURL(channelNumber, stream, false);
        // These addresses first carry the installation's test credential; the view's own replaces it below.
        const QString testUser = DevicesStatusServices::PreviewStreamUser();
        if (!testUser.isEmpty())
            address = VMSUrlText::WithUser(address, testUser, testUser, true);
    } else {
        // The channel record counts streams from 0 and this form from 1, so stream 1 asks for 0
        // and stream 2 for 1.
        address = channel->GetStreamURL(stream - 1);
        // An empty channel address falls back to the device's. A stored one gets the TLS mark when
        // the device uses TLS, unless it already carries it, so the mark is not added twice.
        if (address.isEmpty())
            address = m_device->GetStreamURL(channelNumber, stream, false);
        else if (m_device->IsTls() && !address.contains(QStringLiteral("/tls=1")))
            address += QStringLiteral("/tls=1");
    }
    if (address.isEmpty())
        return -1;
    m_accessKey = m_device->GetAccessKey();
    m_defaultKey = DevicesStatusServices::DefaultAccessKey();
    QString deviceUrl;
    m_device->GetDeviceURL(deviceUrl);
    m_deviceUrl = VMSUrlText::WithUser(deviceUrl, user, password, true);
    QString shown = address;
    if (!m_cloudLogin)
        shown = VMSUrlText::WithUser(address, user, password, false);
    // The title carries the address so that SwitchStream can later rewrite the stream number
    // inside it. A cloud device shows its name alone.
    if (!m_keepTitle)
        SetTitle(m_cloudLogin ? m_titleBase : m_titleBase + QStringLiteral("  :  ") + shown);
    if (m_cloudLogin) {
        // the player logs in through the tunnel with the device's credentials (the shown address hides them)
        RefPtr<IVMSDataDEV> playing(static_cast<IVMSDataDEV*>(m_device->Clone()));
        playing->SetUser(user);
        playing->SetPwd(password);
        m_streamAddress = playing->GetStreamURL(channelNumber, stream, true);
    } else {
        m_streamAddress = VMSUrlText::WithUser(address, user, password, true);
    }
    // Set once the address is known; until here both values are the -1 of StopView, so a failed
    // start does not look like a playing channel.
    m_channelPos = position;
    m_stream = stream;
    // Window 0's grid record: what the window plays.
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetDevID(item ? item->GetDevId() : m_device->GetID());
    grid->SetStreamPwd(password);
    grid->SetAccessKey(m_accessKey);
    grid->SetChanIndex(position + 1);
    grid->SetStreamURL(m_streamAddress);
    grid->SetStream(stream);
    grid->SetRealStream(stream);
    // Kept as a member because ApplyCheck and SwitchStream change the key, the address and the
    // stream in it later.
    m_windowGrid = grid;
    ShowWindowGrid();
    // The worker gets its own copy of what it asks and hands its findings back with its answer.
    auto check = std::make_shared<PreviewDeviceCheck>();
    check->protocol = m_device->GetProtocal();
    check->cloudLogin = m_cloudLogin;
    check->tunnel = CloudTunnelTarget::Of(m_device.get());
    check->user = user;
    check->password = password;
    check->deviceUrl = m_deviceUrl;
    check->accessKey = m_accessKey;
    check->defaultKey = m_defaultKey;
    check->host = m_device->GetAddress();
    // Names are read once for each loaded record; after that, a change of channel or stream does
    // not ask for them again.
    check->wantNames = !m_channelNames;
    check->channel = channelNumber;
    check->stream = stream;
    // The lambda shares ownership of the check, so it stays alive while the worker runs even if
    // the form has let go of m_check.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        GetMainWidget(), this, [check]() { return check->Run(); }, "OnDeviceOpen");
    if (!busy) {
        // The check of a view closed or replaced meanwhile still holds the window: this view starts after it.
        m_startAfterCheck = ZODUD::BusyLoading::IsBusy(GetMainWidget());
        return -1;
    }
    m_check = check;
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, check](int code) {
        // The answer of a view closed or replaced meanwhile is not this view's.
        if (check == m_check) {
            // The order matters: OnDeviceOpenReturn plays m_streamAddress and lists
            // m_channelNames, and ApplyCheck may have just replaced both.
            ApplyCheck(check);
            OnDeviceOpenReturn(code);
        }
        // The flag is cleared as it is read, so one waiting request leads to one start.
        if (std::exchange(m_startAfterCheck, false))
            QTimer::singleShot(0, this, [this]() {
                // The form may have been hidden before the queued start runs.
                if (isVisible())
                    StartView(CurrentStream());
            });
    });
    return 0;
}

// Closes the panel and marks no channel as playing, but leaves the grid record for the next
// StartView to replace. The flag goes in inverted: false, as StartView passes it, sets the
// record's stream switch to true.
void PreviewForm::StopView(bool flag)
{
    if (m_windowGrid)
        m_windowGrid->SetStreamSwitch(!flag);
    m_streamAddress.clear();
    if (m_panel)
        m_panel->ClosePanel();
    m_channelPos = -1;
    m_stream = -1;
}

int PreviewForm::OnDeviceOpen(void* check)
{
    return check ? static_cast<PreviewDeviceCheck*>(check)->Run() : -1;
}

void PreviewForm::ApplyCheck(const std::shared_ptr<PreviewDeviceCheck>& check)
{
    // An answer for a view since replaced changes nothing.
    if (check != m_check)
        return;
    // Emptied so that an answer is applied once. The argument must be another pointer than
    // m_check, as the caller's captured copy is, because it is still read below.
    m_check.reset();
    if (check->names && !m_channelNames)
        m_channelNames = std::move(check->names);
    // an ONVIF device plays what its profile names, with the credentials of the view
    if (!check->onvifStreamUrl.isEmpty()) {
        // m_deviceUrl carries the credentials StartView put in, and QUrl gives them back decoded
        // for the new address.
        const QUrl device(m_deviceUrl);
        m_streamAddress =
            VMSUrlText::WithUser(check->onvifStreamUrl, device.userName(), device.password(), true);
    }
    // The key goes into m_device as well as the grid record. The next StartView then finds it
    // there and, if it is not empty, the check skips fetching it.
    if (check->keyFetched && m_device) {
        m_accessKey = check->key;
        m_device->SetAccessKey(check->key);
        m_device->SetCgiUrl(check->cgiUrl);
        if (m_windowGrid)
            m_windowGrid->SetAccessKey(check->key);
    }
    if (m_windowGrid)
        m_windowGrid->SetStreamURL(m_streamAddress);
    ShowWindowGrid();
}

void PreviewForm::ShowWindowGrid()
{
    // the window keeps a copy: it is given the record again after each change
    if (ZODUD::VideoGrid* window = VideoWindow(); window && m_windowGrid)
        window->SetGridData(m_windowGrid.get());
}

// Ends an opening, either with the worker's result or, from timerEvent, when the device's channels
// did not come in time. Any code but 0 leads to the log-in.
void PreviewForm::OnDeviceOpenReturn(int code)
{
    if (m_channelNames) {
        for (int i = 0; i < m_comboBoxChannel->count(); ++i) {
            const QString name = m_channelNames->GetChannelName(i);
            const QString text = name.isEmpty() ? QStringLiteral("%1 ").arg(i + 1)
                                                : QStringLiteral("%1 %2").arg(i + 1).arg(name);
            // Changing an entry's text leaves the current index alone, so renaming starts no view.
            if (m_comboBoxChannel->itemText(i) != text)
                m_comboBoxChannel->setItemText(i, text);
        }
    }
    ZODUD::VideoGrid* window = VideoWindow();
    if (code != 0) {
        // Comes before the button is shown below, because for a cloud device this call hides the
        // button along with the fields.
        ShowLogin(true);
        // A cloud device has no credentials to type, but a tunnel that was not made in time can be tried
        // again.
        if (m_cloudLogin && code == PreviewDeviceCheck::kErrTunnel)
            m_btnLogin->show();
        emit ShowNotifyWindow(code);
        if (window)
            window->OnStreamInfo(kStreamLoginFailed, code);
    } else {
        ShowLogin(false);
        // Sender and receiver are this form, so OnShowDevChannels has finished, with the list
        // rebuilt, before the stream is played.
        emit ShowDevChannels(0);
        // StopView empties the address, so a view stopped while its check ran does not start
        // playing.
        if (window && !m_streamAddress.isEmpty())
            window->PlayLive(m_streamAddress);
    }
    if (m_openObserver)
        m_openObserver(code);
}

int PreviewForm::OnShowNotifyWindow(int err)
{
    const char* key = ReasonKey(err);
    if (key)
        ZODUD::ToastLabel::pop(m_labelTips, QStringLiteral("%1, %2").arg(tr("K0460_LoginFail"), tr(key)),
                               ZODUD::ToastLabel::Right, kToastPointSize, ZODUD::ToastLabel::kDefaultMs);
    return 0;
}

void PreviewForm::OnShowDevChannels(int err)
{
    if (err != 0) {
        StopView(true);
        ShowLogin(true);
        return;
    }
    ShowLogin(false);
    // What follows concerns a view opened from a search answer: its list is rebuilt with one entry
    // for each channel the device has.
    if (m_pendingSearchId == 0 || !m_device)
        return;
    m_device->SetUser(StreamUser());
    m_device->SetPwd(StreamPassword());
    m_filling = true;
    const bool blocked = m_comboBoxChannel->blockSignals(true);
    m_comboBoxChannel->hide();
    m_comboBoxChannel->clear();
    // At least one entry is made: 0 channels give "Name-1", 4 give "Name-1" to "Name-4". Their id
    // 0 makes StartView number them by place.
    for (int i = 1; i <= qMax(1, m_device->GetChanNumber()); ++i)
        m_comboBoxChannel->addItem(QStringLiteral("%1-%2").arg(m_device->GetName()).arg(i), 0);
    m_comboBoxChannel->setCurrentIndex(0);
    m_comboBoxChannel->blockSignals(blocked);
    m_comboBoxChannel->show();
    m_filling = false;
    DAVIrovude::AdjustCboxControl(m_comboBoxChannel);
    // Sent before the id is cleared, as the id tells the receiver which search answer the device
    // belongs to.
    emit UpdateDevPwd(m_pendingSearchId, m_device.get());
    m_pendingSearchId = 0;
}

void PreviewForm::SwitchStream(int stream)
{
    // An ONVIF device names a separate address for each profile, which the check has to fetch, and
    // without a playing channel there is nothing to change. Both need a full start.
    if (!m_device || m_device->GetProtocal() == kProtocolOnvif || m_channelPos < 0) {
        StartView(stream);
        return;
    }
    // A click on the stream already playing changes nothing.
    if (stream == m_stream)
        return;
    // The address and the title are both rewritten from the old stream to the new, so the old
    // number is kept before m_stream moves on.
    const int old = m_stream;
    m_streamAddress = DeviceStreamUrl::SwitchStream(m_streamAddress, old, stream);
    m_stream = stream;
    if (m_windowGrid) {
        m_windowGrid->SetStreamURL(m_streamAddress);
        m_windowGrid->SetStream(stream);
        m_windowGrid->SetRealStream(stream);
    }
    // Given before the window is told to switch, so that its copy of the record already holds the
    // new address and stream.
    ShowWindowGrid();
    if (ZODUD::VideoGrid* window = VideoWindow())
        window->SwitchStream(stream);
    if (!m_keepTitle)
        SetTitle(DeviceStreamUrl::SwitchStream(GetTitle(), old, stream));
}

void PreviewForm::OnRadioButtonClicked()
{
    SwitchStream(DeviceStreamUrl::kMainStream);
}

void PreviewForm::OnRadioButton2Clicked()
{
    SwitchStream(DeviceStreamUrl::kSubStream);
}

void PreviewForm::OnBtnLoginClicked()
{
    StartView(CurrentStream());
}

int PreviewForm::OncurrentIndexChanged(int index)
{
    if (m_filling)
        return 0;
    // An index of -1, as from an emptied list, stops the view and starts no other.
    StopView(true);
    if (index >= 0)
        StartView(CurrentStream());
    return 0;
}

void PreviewForm::OnDeviceKeyChanged(uint devid)
{
    // m_deviceId is 0 for a device that is not stored and after a reset, so a notice with id 0
    // must not match it.
    if (devid == 0 || devid != m_deviceId)
        return;
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> fresh(server ? JXCGetVMSObject(server, VMS_OBJ_DEV, devid) : nullptr);
    StopView(true);
    // Loaded again before the start, because StartView takes the key and credentials from the
    // form's own copies and not from the stored device.
    if (fresh && m_record && m_record->GetObjectID() == VMS_OBJ_DEV)
        SetPreviewData(fresh.get(), false, false);
    StartView(CurrentStream());
}

void PreviewForm::OnSubDevChanged(uint devid)
{
    if (devid == 0 || devid != m_deviceId || !m_record || m_comboBoxChannel->currentIndex() < 0)
        return;
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> fresh(server ? JXCGetVMSObject(server, VMS_OBJ_DEV, devid) : nullptr);
    auto* freshDevice = dynamic_cast<IVMSDataDEV*>(fresh.get());
    const bool group = m_record->GetObjectID() == VMS_OBJ_GRP;
    if (!freshDevice && !group)
        return;
    // Taken before SetPreviewData refills the list; it is what finds the same channel again
    // afterwards.
    const int channelNumber = EntryChannelNumber(m_comboBoxChannel->currentIndex());
    QString oldSub;
    QString newSub;
    // The stream restarts if the old and the new device both list the channel and their entries
    // for it differ. Otherwise a change elsewhere on the device does not interrupt the picture.
    const bool restart = m_device && freshDevice && m_device->CheckSubDevList(channelNumber, oldSub) &&
                         freshDevice->CheckSubDevList(channelNumber, newSub) && oldSub != newSub;
    if (restart)
        StopView(true);
    if (group) {
        // The item is shown again while its device is gone or still lists the channel; else the window goes.
        QString listed;
        auto* items = static_cast<IVMSDataGRP*>(m_record.get());
        IVMSDataGRPVideoItem* item =
            items->GetVideoItem(m_comboBoxChannel->itemData(m_comboBoxChannel->currentIndex()).toUInt());
        if (!item || (freshDevice && !freshDevice->CheckSubDevList(channelNumber, listed))) {
            OnClose();
            return;
        }
        // Copied because SetPreviewData drops m_record, and the item belongs to that group.
        RefPtr<IVMSData> copy(item->Clone());
        SetPreviewData(copy.get(), false, true);
        if (restart)
            StartView(CurrentStream());
        return;
    }
    SetPreviewData(freshDevice, false, true);
    int match = -1;
    for (int i = 0; i < m_comboBoxChannel->count() && match < 0; ++i) {
        if (EntryChannelNumber(i) == channelNumber)
            match = i;
    }
    if (match >= 0) {
        // m_filling is off here, so without the block setCurrentIndex would stop and start the
        // view even when nothing about this channel changed.
        m_comboBoxChannel->blockSignals(true);
        m_comboBoxChannel->setCurrentIndex(match);
        m_comboBoxChannel->blockSignals(false);
        if (restart)
            StartView(CurrentStream());
    } else if (m_comboBoxChannel->count() == 0) {
        // No channel is left to show, and SetPreviewData has already begun waiting for new ones.
        StopView(true);
    } else {
        // The channel is gone but others remain, so the view moves to the entry the reload
        // selected.
        OncurrentIndexChanged(0);
    }
}

int PreviewForm::EntryChannelNumber(int position) const
{
    // The video item's channel index for a group; else the channel record's, the entry's place without one.
    const uint32_t channelId = m_comboBoxChannel->itemData(position).toUInt();
    if (m_record && m_record->GetObjectID() == VMS_OBJ_GRP) {
        const IVMSDataGRPVideoItem* item = static_cast<IVMSDataGRP*>(m_record.get())->GetVideoItem(channelId);
        return item ? item->GetChnIndex() : position + 1;
    }
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> record(server && channelId ? JXCGetVMSObject(server, VMS_OBJ_CHN, channelId) : nullptr);
    if (auto* channel = dynamic_cast<IVMSDataCHN*>(record.get()))
        return channel->GetChnIndex();
    // The same rule as in StartView: position 0 is channel 1.
    return position + 1;
}

void PreviewForm::StartSpinner()
{
    if (!m_spinner)
        m_spinner = ZODUD::BusyLoading::animate(this);
}

void PreviewForm::StopSpinner()
{
    if (m_spinner)
        m_spinner->Stop();
    // Set to null because SetPreviewData reads m_spinner to tell whether channels are still
    // awaited.
    m_spinner = nullptr;
}

void PreviewForm::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class and go on to it.
    if (event->timerId() != m_waitTimer) {
        ZODUD::FrameLessDialog::timerEvent(event);
        return;
    }
    StopSpinner();
    // A timer from startTimer repeats, so it is ended here to report the time-out once.
    killTimer(m_waitTimer);
    m_waitTimer = 0;
    // Takes the same way as a failed log-in, so the fields appear and the observer is told.
    OnDeviceOpenReturn(kTimeoutCode);
}

void PreviewForm::OnDelayLoading()
{
    // From now on showEvent starts the view when the dialog is opened again.
    m_loaded = true;
    StartView(m_radiobuttonMainStream->isChecked() ? DeviceStreamUrl::kMainStream
                                                   : DeviceStreamUrl::kSubStream);
    ZODUD::FrameLessDialog::OnDelayLoading();
}

void PreviewForm::OnClose()
{
    // Letting go of the check makes an answer still on its way do nothing, and clearing the flag
    // cancels a start that was waiting for it.
    m_check.reset();
    m_startAfterCheck = false;
    StopView(true);
    StopSpinner();
    if (m_waitTimer != 0) {
        killTimer(m_waitTimer);
        m_waitTimer = 0;
    }
    m_closed = true;
    ZODUD::FrameLessDialog::OnClose();
}
