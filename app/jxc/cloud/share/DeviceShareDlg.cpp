/*
 * Lets the user share one cloud device, share several at once or change an existing share. The
 * caller picks the mode with SetDevice, SetDevices or SetShareRecord, and OnComfirm later branches
 * on which of m_devices and m_record was filled. Channel lists and share requests run through
 * CloudTask, and m_waiting makes OnComfirm ignore clicks until the answer is in. The rule comes
 * from the dialog's own widgets for a whole device and from the ShareChannelItem rows for single
 * channels. Every share request ends in Report, which closes the dialog on success and leaves it
 * open on failure.
 */
#include "cloud/share/DeviceShareDlg.h"

#include "ui_DeviceShareDlg.h"

#include "base/DataServer.h"
#include "base/CloudServers.h"
#include "cloud/CloudTask.h"
#include "cloud/rules/ShareRules.h"
#include "cloud/share/ShareChannelItem.h"

#include "Dovrel/IVMSCloudShareSubDevice.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/WMKCloudRecords.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QSpacerItem>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDevicesPerRow = 3;
// The one failure answer that Report can give a text of its own.
constexpr int kNoAccount = -11;
constexpr int kFailureLevel = 1;
constexpr int kSuccessLevel = 0;
// Compared with the output of ShareRules::NormalMode, so both mode names must stay in lower case.
const QString kSubdevMode = QStringLiteral("subdev");
const QString kWholeMode = QStringLiteral("whole");

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Fail(const char* key)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr(key), kFailureLevel, QStringLiteral("#"));
}

// The comparison with this prefix in ShareDevices is case-sensitive: "um12" is platform 1, "UM12"
// is not.
QString Platform1Prefix()
{
    return QStringLiteral("um");
}
} // namespace

// The order matters. setupUi creates the widgets that ShareRuleWidgets::Of picks up, and InitForm
// needs both m_rule and the main widget set. m_devices starts as an empty list, so OnComfirm can
// ask for its count in the modes that never fill it.
DeviceShareDlg::DeviceShareDlg(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::DeviceShareDlgClass>()), m_devices(IVMSList::CreateObject()), m_server(server)
{
    setObjectName(QStringLiteral("DeviceShareDlg"));
    SetDefaultButton(NoButton);
    auto* form = new QWidget(this);
    m_ui->setupUi(form);
    m_rule = ShareRuleWidgets::Of(m_ui.get());
    SetMainWidget(form, true);
    InitForm();
    Retranslate();
    resize(kWidth, kHeight);
}

// Defined here, where the Ui class is complete, because the unique_ptr needs the full type to
// delete it.
DeviceShareDlg::~DeviceShareDlg() = default;

JXCServer* DeviceShareDlg::Server() const
{
    return DataServer(m_server);
}

QPushButton* DeviceShareDlg::ConfirmButton() const
{
    return m_ui->confirmBtn;
}

QPushButton* DeviceShareDlg::WeekdayButton(int day) const
{
    return m_rule.WeekdayButton(day);
}

QCheckBox* DeviceShareDlg::PeriodBox(int period) const
{
    return m_rule.PeriodBox(period);
}

QTimeEdit* DeviceShareDlg::StartEdit(int period) const
{
    return m_rule.StartEdit(period);
}

QTimeEdit* DeviceShareDlg::EndEdit(int period) const
{
    return m_rule.EndEdit(period);
}

QCheckBox* DeviceShareDlg::RightBox(int power) const
{
    return m_rule.RightBox(power);
}

QCheckBox* DeviceShareDlg::AllChannelsBox() const
{
    return m_ui->allChnsChk;
}

QCheckBox* DeviceShareDlg::AllDevicesBox() const
{
    return m_ui->allDevsChk;
}

void DeviceShareDlg::InitForm()
{
    // The selectors use the object names from the form, so renaming a weekday button there
    // silently drops its colours.
    GetMainWidget()->setStyleSheet(QStringLiteral(
        "#monBtn,#satBtn,#thuBtn,#friBtn,#tueBtn,#wedBtn,#sunBtn{background-color: #ffffff; color: black;}"
        "#monBtn:checked,#satBtn:checked,#thuBtn:checked,#friBtn:checked,#tueBtn:checked,#wedBtn:checked,"
        "#sunBtn:checked{background-color: #1d6dc3; color: white;}"
        "#allChnsChkWidget,#allDevWidget{border: 1px solid darkgrey;}"));
    SetTitle(Tr("K303_sharingtitle"));
    m_rule.FitWeekdayCaptions();
    m_ui->applyAllBtn->SetFulltextWithIcon(true);
    // The device list belongs to the mode for several devices; SetDevices shows it again.
    m_ui->devHeader->hide();
    m_ui->scrollArea2->hide();
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        connect(WeekdayButton(day), &QPushButton::clicked, this, &DeviceShareDlg::OnWeekdays);
    // The radio buttons are connected to clicked, which setChecked does not emit. Code that
    // selects one of them, such as LoadShareRecord, must arrange the channel rows itself.
    connect(m_ui->byDevRbt, &QRadioButton::clicked, this, &DeviceShareDlg::OnByDev);
    connect(m_ui->byChnRbt, &QRadioButton::clicked, this, &DeviceShareDlg::OnByChn);
    connect(m_ui->applyAllBtn, &QPushButton::clicked, this, &DeviceShareDlg::OnApllyAll);
    connect(m_ui->confirmBtn, &QPushButton::clicked, this, &DeviceShareDlg::OnComfirm);
    connect(m_ui->cancelBtn, &QPushButton::clicked, this, &DeviceShareDlg::OnCancel);
    connect(m_ui->allChnsChk, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnAllChnStateChanged);
    connect(m_ui->allDevsChk, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnAllDevStateChanged);
}

void DeviceShareDlg::Retranslate()
{
    m_ui->devNameLbl->setText(Tr("K354_CloudDevice"));
    m_ui->shareToLbl->setText(Tr("K039_DeviceOwner"));
    m_ui->shareTypeLbl->setText(Tr("K305_shareType"));
    m_ui->byDevRbt->setText(Tr("K359_bydevice"));
    m_ui->byChnRbt->setText(Tr("K306_byChannel"));
    m_ui->permissionsLbl->setText(Tr("K300_permissions"));
    m_rule.Retranslate();
    m_ui->validLbl->setText(Tr("K6585_ValidityPeriod"));
    m_ui->applyAllBtn->setText(Tr("K360_Applyallchannels"));
    m_ui->chnLbl->setText(Tr("K0478_Channel"));
    m_ui->allChnsChk->setText(Tr("K0019_All"));
    m_ui->devLbl->setText(Tr("K3510_Device"));
    m_ui->allDevsChk->setText(Tr("K0019_All"));
    m_ui->confirmBtn->setText(Tr("K0420_Confirm"));
    m_ui->cancelBtn->setText(Tr("K0421_Cancel"));
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void DeviceShareDlg::SetDevice(IVMSDataCloud* account, IVMSDataCloudDev* device)
{
    // A null argument leaves the dialog without a device, and ShareDevice then reports a failure
    // on confirm.
    if (!account || !device)
        return;
    m_account = RefPtr<IVMSDataCloud>::Share(account);
    m_device = RefPtr<IVMSDataCloudDev>::Share(device);
    m_ui->deviceNameLbl->setText(device->GetName());
    SetupChannels();
}

// Builds one checked box per device, three to a row, and swaps the single-device rows for the
// device list. Entries of another type are skipped, so m_devices and m_deviceBoxes stay in step.
void DeviceShareDlg::SetDevices(IVMSDataCloud* account, IVMSList* devices)
{
    if (!account || !devices)
        return;
    m_account = RefPtr<IVMSDataCloud>::Share(account);
    m_devices.reset(IVMSList::CreateObject());
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataCloudDev*>(devices->At(i));
        if (!device)
            continue;
        // Boxes 0 to 2 fill the first row and box 3 opens the second. The count of boxes is used
        // instead of i, so skipped entries leave no holes.
        if (m_deviceBoxes.size() % kDevicesPerRow == 0) {
            row = new QHBoxLayout();
            m_ui->verticalLayout_2->addLayout(row);
        }
        auto* box = new QCheckBox(this);
        connect(box, &QCheckBox::stateChanged, this, &DeviceShareDlg::OnDevItemStateChanged);
        row->addWidget(box);
        m_deviceBoxes.append(box);
        m_devices->Add(device);
        // The signal is already connected and the box already in the list, so this runs
        // OnDevItemStateChanged and brings the header box and the confirm button up to date.
        box->setChecked(true);
        // The text is more than a label: ShareDevices reads the cloud ID back from it to find the
        // checked devices.
        box->setText(device->GetCloudId());
    }
    m_ui->verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_ui->applyAllRow->hide();
    m_ui->deviceNameRowField->hide();
    m_ui->devNameLbl->hide();
    m_ui->shareTypeRowField->hide();
    m_ui->shareTypeLbl->hide();
    m_ui->chnHeader->hide();
    m_ui->scrollArea->hide();
    m_ui->devHeader->show();
    m_ui->scrollArea2->show();
}

void DeviceShareDlg::SetShareRecord(IVMSDataCloud* account, IVMSCloudShareDevice* record)
{
    if (!record)
        return;
    m_account = RefPtr<IVMSDataCloud>::Share(account);
    m_record = RefPtr<IVMSCloudShareDevice>::Share(record);
    m_ui->deviceNameLbl->setText(record->GetDeviceid());
    m_ui->shareToEdt->setText(record->GetAccount());
    // The receiver of an existing share is fixed; ModifyShare takes it from the record and does
    // not read this field.
    m_ui->shareToEdt->setEnabled(false);
    // The rule is applied once the channels are in (LoadShareRecord).
    LoadChannels(record->GetDeviceid());
}

// With shareType set, the choice between device and channels disappears too, for a device that has
// no channels to choose from. With false only the channel list is hidden, and OnByChn can bring it
// back.
void DeviceShareDlg::HideChannelRows(bool shareType)
{
    m_ui->applyAllRow->hide();
    m_ui->chnHeader->hide();
    m_ui->scrollArea->hide();
    if (shareType) {
        m_ui->shareTypeLbl->hide();
        m_ui->shareTypeRowField->hide();
    }
}

void DeviceShareDlg::SetupChannels()
{
    if (!m_device)
        return;
    // A device with one channel is shared as a whole, so no channel list is requested for it.
    if (m_device->GetChannelNum() > 1) {
        LoadChannels(m_device->GetCloudId());
        // LoadChannels answers later, so the rows are hidden now and stay so until the user picks
        // sharing by channel.
        HideChannelRows(false);
    } else {
        HideChannelRows(true);
    }
}

// Requests the channel list and builds the rows when it arrives. The account must be set before
// this is called, otherwise nothing is requested and no row appears.
void DeviceShareDlg::LoadChannels(const QString& cloudId)
{
    if (!m_account)
        return;
    // User, password and configuration are fetched here and captured by value, so the task's work
    // does not reach into the dialog or the account.
    const QString user = m_account->GetUser();
    const QString password = m_account->GetPwd();
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, Server()));
    // Shared by both functions: the first fills the list and the second reads it after the work
    // has finished.
    auto channels = std::make_shared<QList<std::tuple<int, QString, QString>>>();
    m_waiting = true;
    const bool started = CloudTask::Run(
        this,
        [user, password, config, cloudId, channels]() {
            tag_WMKCLOUD_DEV_CHANNEL* array = nullptr;
            int count = 0;
            const int result =
                VMSCloudAccountWMK::GetSubdevList(user, password, config.get(), cloudId, &array, &count);
            // The array pointer is tested as well as the count, so a count without an array reads
            // nothing. The texts are copied out before the array is freed.
            for (int i = 0; i < count && array; ++i)
                channels->append(
                    {array[i].channel, WMKText::Read(array[i].name), WMKText::Read(array[i].subCode)});
            std::free(array);
            return result;
        },
        [this, channels](int result) {
            m_waiting = false;
            // A failed request or a single channel leaves nothing to choose, so the dialog falls
            // back to sharing the whole device.
            if (result != 0 || channels->size() == 1)
                HideChannelRows(true);
            BuildChannelItems(result == 0 ? *channels : QList<std::tuple<int, QString, QString>>());
            // Only now do the rows exist to which a record's channel rules can be applied. This
            // also runs after a failed request, so a whole-device rule is still shown.
            if (m_record)
                LoadShareRecord();
        });
    // If the task did not start, no answer will clear the flag, and the confirm button would stay
    // without effect.
    if (!started)
        m_waiting = false;
}

void DeviceShareDlg::BuildChannelItems(const QList<std::tuple<int, QString, QString>>& channels)
{
    // Sorts a copy by channel number. The resulting order is also the order of m_items, from which
    // LoadShareRecord derives each row's sub-device code; equal numbers keep the order in which
    // they came.
    QList<std::tuple<int, QString, QString>> sorted = channels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const auto& channel : sorted) {
        auto* item = new ShareChannelItem(this);
        connect(item, &ShareChannelItem::stateChanged, this, &DeviceShareDlg::OnChnItemStateChanged);
        item->SetChannel(std::get<0>(channel), std::get<1>(channel), std::get<2>(channel));
        m_items.append(item);
        m_ui->frameLayout->addWidget(item);
    }
    // The expanding spacer takes the free height, so the rows stay together at the top; it has to
    // be added after the last of them.
    m_ui->frameLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Shows the rule of the record being changed. A whole-device share fills the dialog's own rule
// widgets, a share by channel fills the rows, and any other mode leaves the form as it is.
void DeviceShareDlg::LoadShareRecord()
{
    const QString mode = ShareRules::NormalMode(m_record->GetShareMode());
    if (mode == kWholeMode) {
        m_ui->byDevRbt->setChecked(true);
        m_rule.ShowRights(ShareRules::ReadRights(m_record->GetPowers()));
        m_rule.ShowWeekdays(ShareRules::ReadWeekdays(m_record->GetWeekdays()));
        // The shown periods are passed in as the base, so a period the record does not hold keeps
        // its displayed times and only loses its check.
        m_rule.ShowPeriods(ShareRules::ReadPeriods(m_record->GetPeriods(), m_rule.ShownPeriods(), true),
                           true);
        HideChannelRows(false);
    } else if (mode == kSubdevMode) {
        m_ui->byChnRbt->setChecked(true);
        QHash<QString, IVMSCloudShareSubDevice*> rules;
        for (const RefPtr<IVMSCloudShareSubDevice>& rule : m_record->GetSubDevs())
            rules.insert(rule->GetSubCode(), rule.get());
        for (int i = 0; i < m_items.size(); ++i) {
            ShareChannelItem* item = m_items.at(i);
            item->SetChecked(false);
            // Rows are matched by position: row 0 looks up "ch1" and row 2 "ch3". A code without a
            // rule gives a null pointer, and that row stays unchecked.
            IVMSCloudShareSubDevice* rule = rules.value(ShareRules::SubCodeAt(i));
            if (!rule)
                continue;
            item->ApplySubDevice(rule);
            // The periods the rule holds are checked, as for a whole-device share.
            const int items = ShareRules::PeriodItemCount(rule->GetPeriods());
            // Two items give checked, checked, unchecked.
            item->SetPeriodChecks(true, items > 1, items > 2);
            item->SetChecked(true);
        }
    }
}

// ---- Checks and rows -------------------------------------------------------------------------------------

void DeviceShareDlg::OnAllChnStateChanged(int state)
{
    const bool checked = m_ui->allChnsChk->checkState() != Qt::Unchecked;
    for (ShareChannelItem* item : m_items) {
        const QSignalBlocker block(item);
        item->SetChecked(checked);
    }
    {
        const QSignalBlocker block(m_ui->allChnsChk);
        // Once the box has been partially checked, Qt lets a click land on that state again. It is
        // rounded up to checked here, because all rows have just been checked.
        m_ui->allChnsChk->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_ui->confirmBtn->setEnabled(state != 0);
}

// The counterpart of OnAllChnStateChanged: the rows decide the header box. With three rows, one
// checked gives the partial state and three the full one; none also disables the confirm button.
void DeviceShareDlg::OnChnItemStateChanged(int)
{
    const int checked = static_cast<int>(std::count_if(
        m_items.begin(), m_items.end(), [](ShareChannelItem* item) { return item->IsChecked(); }));
    // Without the blocker the new state would run OnAllChnStateChanged, and a partial state would
    // check every row.
    const QSignalBlocker block(m_ui->allChnsChk);
    m_ui->allChnsChk->setCheckState(checked == m_items.size() ? Qt::Checked
                                    : checked > 0             ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    m_ui->confirmBtn->setEnabled(checked > 0);
}

// Does for the device boxes what OnAllChnStateChanged does for the channel rows, including
// rounding a partial state up to checked.
void DeviceShareDlg::OnAllDevStateChanged(int state)
{
    const bool checked = m_ui->allDevsChk->checkState() != Qt::Unchecked;
    for (QCheckBox* box : m_deviceBoxes) {
        const QSignalBlocker block(box);
        box->setChecked(checked);
    }
    {
        const QSignalBlocker block(m_ui->allDevsChk);
        m_ui->allDevsChk->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    }
    m_ui->confirmBtn->setEnabled(state != 0);
}

void DeviceShareDlg::OnDevItemStateChanged(int)
{
    const int checked = static_cast<int>(std::count_if(m_deviceBoxes.begin(), m_deviceBoxes.end(),
                                                       [](QCheckBox* box) { return box->isChecked(); }));
    // Blocked for the same reason as the channel header: a partial state must not spread back to
    // the device boxes.
    const QSignalBlocker block(m_ui->allDevsChk);
    m_ui->allDevsChk->setCheckState(checked == m_deviceBoxes.size() ? Qt::Checked
                                    : checked > 0                   ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
    m_ui->confirmBtn->setEnabled(checked > 0);
}

void DeviceShareDlg::OnWeekdays()
{
    // Relies on sender(), so this slot must be run by a weekday button's signal; called directly,
    // it would pass a null button.
    m_rule.KeepOneWeekday(qobject_cast<QPushButton*>(QObject::sender()));
}

void DeviceShareDlg::OnByDev()
{
    // Only hides the rows. Their settings remain and show again when the user returns to sharing
    // by channel.
    m_ui->applyAllRow->hide();
    m_ui->chnHeader->hide();
    m_ui->scrollArea->hide();
}

void DeviceShareDlg::OnByChn()
{
    m_ui->applyAllRow->show();
    m_ui->chnHeader->show();
    m_ui->scrollArea->show();
}

bool DeviceShareDlg::ByChannel() const
{
    // The radio button is the only record of the choice, and SendDeviceShare reads it at the
    // moment of sending.
    return m_ui->byChnRbt->isChecked();
}

// ---- Rule strings ----------------------------------------------------------------------------------------

QString DeviceShareDlg::PowersText() const
{
    return m_rule.PowersText();
}

QString DeviceShareDlg::WeekdaysText() const
{
    return ShareRules::WeekdaysText(m_rule.ShownWeekdays());
}

QString DeviceShareDlg::PeriodsText(bool all) const
{
    return ShareRules::PeriodsText(m_rule.ShownPeriods(), all);
}

void DeviceShareDlg::FillPowers(tag_WMKCLOUD_SHARE_DEVICE* request) const
{
    WMKText::Write(request->powers, PowersText());
}

void DeviceShareDlg::FillWeekdays(tag_WMKCLOUD_SHARE_DEVICE* request) const
{
    WMKText::Write(request->weekdays, WeekdaysText());
}

void DeviceShareDlg::FillPeriods(tag_WMKCLOUD_SHARE_DEVICE* request) const
{
    // Only checked periods go into a request; OnApllyAll uses the variant with all three.
    WMKText::Write(request->periods, PeriodsText(false));
}

void DeviceShareDlg::FillAllPeriods(tag_WMKCLOUD_SHARE_DEVICE* request) const
{
    WMKText::Write(request->periods, PeriodsText(true));
}

// Copies the dialog's rule to every channel row. The texts pass through the request structure's
// fields first, so the rows receive them as those fields hold them.
void DeviceShareDlg::OnApllyAll()
{
    // the dialog's rule with all three periods, checked or not
    tag_WMKCLOUD_SHARE_DEVICE built{};
    FillPowers(&built);
    FillAllPeriods(&built);
    FillWeekdays(&built);
    RefPtr<IVMSCloudShareSubDevice> rule(IVMSCloudShareSubDevice::CreateObject());
    rule->SetPowers(WMKText::Read(built.powers));
    rule->SetPeriods(WMKText::Read(built.periods));
    rule->SetWeekdays(WMKText::Read(built.weekdays));
    // Read once before the loop, because a row's stateChanged signal leads to
    // OnChnItemStateChanged, which rewrites this box. A partially checked box counts as checked,
    // so every row gets checked.
    const bool checked = m_ui->allChnsChk->checkState() != Qt::Unchecked;
    for (ShareChannelItem* item : m_items) {
        item->SetChecked(checked);
        // The rule's text lists all three periods whatever their checks, so the checks are passed
        // separately. With only the first box checked, a row gets three time ranges and the checks
        // true, false, false.
        item->SetPeriodChecks(PeriodBox(0)->isChecked(), PeriodBox(1)->isChecked(),
                              PeriodBox(2)->isChecked());
        item->ApplySubDevice(rule.get());
    }
}

// ---- Sharing ---------------------------------------------------------------------------------------------

void DeviceShareDlg::OnComfirm()
{
    // Ignores the click while a channel list or a share is under way, which prevents a second
    // request and a share by channel before its rows exist.
    if (m_waiting)
        return;
    // The device list is tested first. It is filled only by SetDevices, and m_record only by
    // SetShareRecord, so a dialog set up with SetDevice falls through to ShareDevice.
    if (m_devices->GetCount() > 0)
        ShareDevices();
    else if (m_record)
        ModifyShare();
    else
        ShareDevice();
}

void DeviceShareDlg::OnCancel()
{
    OnClose();
}

// Reports the reason itself, so callers just return on false. The name is compared exactly as
// typed, including case.
bool DeviceShareDlg::CheckReceiver(const QString& receiver)
{
    if (receiver.isEmpty()) {
        Fail("K0051_UsernameIsEmpty");
        return false;
    }
    if (m_account && receiver == m_account->GetUser()) {
        Fail("K349_cannotshareonself");
        return false;
    }
    return true;
}

// Runs a share call and hands its answer to Report. The call must own everything it uses, which is
// why the callers capture shared pointers and copies.
void DeviceShareDlg::Send(std::function<int()> call, bool allowNoAccount)
{
    // Set before the task starts, so that the answer's reset always comes after it; a task that
    // does not start resets it below.
    m_waiting = true;
    if (!CloudTask::Run(this, std::move(call), [this, allowNoAccount](int result) {
            m_waiting = false;
            Report(result, allowNoAccount);
        }))
        m_waiting = false;
}

void DeviceShareDlg::Report(int result, bool allowNoAccount)
{
    if (result == 0) {
        ZODUD::NotifierManager::instance().notify(Tr("K4712_Success"), Tr("K319_shareSuccess"), kSuccessLevel,
                                                  QStringLiteral("#"));
        // Only success closes the dialog. After a failure the input stays, and m_waiting is
        // already cleared, so the user can try again.
        accept();
        return;
    }
    // The answer -11 gets its own text only where the receiver was typed in; ModifyShare passes
    // false and shows the general failure.
    Fail(allowNoAccount && result == kNoAccount ? "K298_noAccount" : "K2356_Fail");
}

void DeviceShareDlg::ShareDevice()
{
    if (!m_device || !m_account) {
        Fail("K2356_Fail");
        return;
    }
    const QString receiver = m_ui->shareToEdt->text();
    if (!CheckReceiver(receiver))
        return;
    const QString cloudId = m_device->GetCloudId();
    auto request = std::make_shared<tag_WMKCLOUD_SHARE_DEVICE>();
    std::memset(request.get(), 0, sizeof(*request));
    // A name or ID that does not fit its field is refused, never cut.
    if (!WMKText::Write(request->account, receiver) || !WMKText::Write(request->cloudId, cloudId)) {
        Fail("K2356_Fail");
        return;
    }
    SendDeviceShare(request, cloudId, true);
}

// Completes a request whose account and cloud ID are already filled and sends it, either with the
// dialog's rule or with one record per checked channel. ShareDevice and ModifyShare both end here,
// and both have checked m_account before.
void DeviceShareDlg::SendDeviceShare(std::shared_ptr<tag_WMKCLOUD_SHARE_DEVICE> request,
                                     const QString& cloudId, bool allowNoAccount)
{
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(CloudPlatformOf(cloudId), Server()));
    const QString user = m_account->GetUser();
    const QString password = m_account->GetPwd();
    if (!ByChannel()) {
        FillPowers(request.get());
        FillPeriods(request.get());
        FillWeekdays(request.get());
        Send(
            [user, password, config, request]() {
                return VMSCloudAccountWMK::AddFriendShare(user, password, config.get(), request.get());
            },
            allowNoAccount);
        return;
    }
    auto subdevs = std::make_shared<std::vector<tag_WMKCLOUD_SHARE_SUBDEV>>();
    for (ShareChannelItem* item : m_items) {
        if (!item->IsChecked())
            continue;
        tag_WMKCLOUD_SHARE_SUBDEV record{};
        bool fits = true;
        item->FillSubDevice(&record, &fits);
        // One channel that does not fit stops the whole share before anything is sent, so no part
        // of the selection is shared without the rest.
        if (!fits) {
            Fail("K2356_Fail");
            return;
        }
        subdevs->push_back(record);
    }
    Send(
        [user, password, config, request, subdevs, cloudId]() {
            // The pointer is taken when the vector is complete, since push_back may move its
            // storage. The captured shared pointer keeps the records alive during the call; an
            // empty selection is passed as null and 0.
            request->subdevs = subdevs->empty() ? nullptr : subdevs->data();
            request->subdevCount = static_cast<int32_t>(subdevs->size());
            return VMSCloudAccountWMK::ShareSubdevs(user, password, cloudId, config.get(), request.get());
        },
        allowNoAccount);
}

// Sends one request per checked device in a single call, all with the same receiver and the same
// rule from the dialog.
void DeviceShareDlg::ShareDevices()
{
    const QString receiver = m_ui->shareToEdt->text();
    if (!m_account || !CheckReceiver(receiver))
        return;
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, Server()));
    QStringList checked;
    for (QCheckBox* box : m_deviceBoxes) {
        if (box->isChecked())
            checked.append(box->text());
    }
    auto requests = std::make_shared<std::vector<tag_WMKCLOUD_SHARE_DEVICE>>();
    for (int i = 0; i < m_devices->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataCloudDev*>(m_devices->At(i));
        // Devices and boxes are joined by cloud ID, not by index.
        if (!device || !checked.contains(device->GetCloudId()))
            continue;
        tag_WMKCLOUD_SHARE_DEVICE request{};
        if (!WMKText::Write(request.account, receiver) ||
            !WMKText::Write(request.cloudId, device->GetCloudId())) {
            // Returns before Send, so one ID or receiver that does not fit keeps the whole batch
            // from going out.
            Fail("K2356_Fail");
            return;
        }
        request.platform = device->GetCloudId().startsWith(Platform1Prefix()) ? 1 : 0;
        FillPowers(&request);
        FillPeriods(&request);
        FillWeekdays(&request);
        requests->push_back(request);
    }
    // Nothing checked is reported as a failure instead of sending an empty array.
    if (requests->empty()) {
        Fail("K2356_Fail");
        return;
    }
    const QString user = m_account->GetUser();
    const QString password = m_account->GetPwd();
    Send(
        [user, password, config, requests]() {
            return VMSCloudAccountWMK::AddDeviceShare(user, password, config.get(), requests->data(),
                                                      static_cast<int>(requests->size()));
        },
        true);
}

// Changes a share by sending a full request for the same device and receiver. Both names come from
// the record, and its account ID goes along, which ShareDevice leaves zeroed for a new share.
void DeviceShareDlg::ModifyShare()
{
    if (!m_account || !m_record)
        return;
    const QString cloudId = m_record->GetDeviceid();
    auto request = std::make_shared<tag_WMKCLOUD_SHARE_DEVICE>();
    std::memset(request.get(), 0, sizeof(*request));
    if (!WMKText::Write(request->cloudId, cloudId) ||
        !WMKText::Write(request->accountId, m_record->GetAccountid()) ||
        !WMKText::Write(request->account, m_record->GetAccount())) {
        Fail("K2356_Fail");
        return;
    }
    SendDeviceShare(request, cloudId, false);
}
