/*
 * Lets the operator upgrade one or several devices from a local firmware file or from the cloud.
 * SetDevices takes a reference on each device and Refresh fits the form to them: one device gets
 * its version and both tabs, several get a count and the local tab alone. OnUpgrade hands the
 * devices, the kind of source and its text to the updater manager, then drops the references and
 * ends the dialog. A cloud version query runs through BusyLoading, with m_querying holding off a
 * second one, and its answer comes back to OnCloudVersionReturn. Progress is read from the devices
 * themselves whenever the manager signals it.
 */
#include "device/maintenance/UpgradeDialog.h"

#include "device/maintenance/IDeviceUpdater.h"
#include "device/maintenance/JXCUpdaterManager.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXCloudUpgradeInfo.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/autoFitPushButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMainWidth = 561;
constexpr int kMainHeight = 274;
constexpr int kWidth = 570;
constexpr int kHeight = 270;
// Tab positions, which must match the order of the addTab calls in BuildForm. Refresh takes out
// only the cloud page, the later of the two, so the local tab keeps its index.
constexpr int kLocalTab = 0;
constexpr int kCloudTab = 1;
constexpr int kLabelHeight = 22;
constexpr int kRowHeight = 32;
constexpr int kEditHeight = 30;
constexpr int kCloudVerWidth = 80;
constexpr int kNoticeFailure = 1;
constexpr int kFull = 100;
constexpr int kSpacerWidth = 20;
constexpr int kSpacerHeight = 40;
// The state a device shows while its cloud version is asked.
constexpr int kStateQuerying = 1;
const QString kNoticeExtra = QStringLiteral("#");
const QString kNoVersion = QStringLiteral("---");
// The form's own texts are translated in the form's context.
QString FormText(const char* key)
{
    return QCoreApplication::translate("dlgupgrade", key);
}
} // namespace

UpgradeDialog::UpgradeDialog(JXCUpdaterManager* manager, QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_manager(manager)
{
    setObjectName(QStringLiteral("UpgradeDialog"));
    SetDefaultButton(NoButton);
    BuildForm();
    SetTitle(tr("ugm_authdisp.SysUpgrade"));
    setFixedSize(kWidth, kHeight);

    connect(m_btnSelectRom, &QPushButton::clicked, this, &UpgradeDialog::OnSelectRom);
    connect(m_btnUpgrade, &QPushButton::clicked, this, &UpgradeDialog::OnUpgrade);
    connect(m_btnCancel, &QPushButton::clicked, this, &UpgradeDialog::OnClose);
    connect(m_btnCloudRefresh, &QPushButton::clicked, this, &UpgradeDialog::OnVersionRefresh);
    // The manager may be null: the form still works, but it gets no progress and OnUpgrade starts
    // nothing.
    if (m_manager)
        connect(m_manager, &JXCUpdaterManager::SignalProgress, this, &UpgradeDialog::OnDeviceUpgrading);
    // Connected after BuildForm, whose setCurrentIndex would otherwise already call the slot while
    // the form is being built.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &UpgradeDialog::on_tabWidget_currentChanged);
}

UpgradeDialog::~UpgradeDialog()
{
    // Covers a dialog destroyed without OnUpgrade or OnClose. After either of them the list is
    // empty and this does nothing.
    ReleaseDevices();
}

// Builds the widgets once and sets no device data. Both pages stay reachable through members
// because Refresh later removes and adds the cloud tab again.
void UpgradeDialog::BuildForm()
{
    auto* main = new QWidget(this);
    main->resize(kMainWidth, kMainHeight);
    auto* verticalLayout_3 = new QVBoxLayout(main);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* widget = new QWidget(main);
    widget->setObjectName(QStringLiteral("widget"));
    verticalLayout_3->addWidget(widget);
    auto* verticalLayout_2 = new QVBoxLayout(widget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(0, 0, 0, 4);
    m_lblCurrentVerTip = new QLabel(tr("K0416_CurrentVer") + QStringLiteral(":"), widget);
    m_lblCurrentVerTip->setObjectName(QStringLiteral("lblCurrentVerTip"));
    m_lblCurrentVerTip->setMinimumHeight(kLabelHeight);
    m_lblCurrentVer = new QLabel(kNoVersion, widget);
    m_lblCurrentVer->setObjectName(QStringLiteral("lblCurrentVer"));
    m_lblCurrentVer->setMinimumHeight(kLabelHeight);
    m_lblCurrentVer->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(m_lblCurrentVerTip);
    horizontalLayout_2->addWidget(m_lblCurrentVer, 1);
    verticalLayout_2->addLayout(horizontalLayout_2);

    m_tabWidget = new QTabWidget(widget);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setTabShape(QTabWidget::Rounded);
    // With a single tab left the bar hides itself, so a selection of several devices shows the
    // local page without a tab.
    m_tabWidget->tabBar()->setAutoHide(true);
    verticalLayout_2->addWidget(m_tabWidget);

    m_localPage = new QWidget();
    m_localPage->setObjectName(QStringLiteral("LocalUpgrade"));
    auto* verticalLayout = new QVBoxLayout(m_localPage);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(9);
    auto* horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    auto* label_2 = new QLabel(FormText("K0418_SelUpgrade"), m_localPage);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setMinimumHeight(kRowHeight);
    horizontalLayout_5->addWidget(label_2);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    m_edtUPgradeRom = new QLineEdit(m_localPage);
    m_edtUPgradeRom->setObjectName(QStringLiteral("edtUPgradeRom"));
    m_edtUPgradeRom->setMinimumHeight(kEditHeight);
    m_btnSelectRom = new AutoPushButton(m_localPage);
    m_btnSelectRom->setObjectName(QStringLiteral("btnSelectRom"));
    m_btnSelectRom->setFixedSize(kRowHeight, kRowHeight);
    m_btnSelectRom->setProperty("uitype", QStringLiteral("PathButton"));
    // No text: the folder says what the button does.
    m_btnSelectRom->setIcon(m_btnSelectRom->style()->standardIcon(QStyle::SP_DirOpenIcon));
    horizontalLayout->addWidget(m_edtUPgradeRom);
    horizontalLayout->addWidget(m_btnSelectRom);
    horizontalLayout_5->addLayout(horizontalLayout, 1);
    verticalLayout->addLayout(horizontalLayout_5);
    verticalLayout->addStretch();
    m_tabWidget->addTab(m_localPage, FormText("K0415_LocalUpg"));

    m_cloudPage = new QWidget();
    m_cloudPage->setObjectName(QStringLiteral("CloudUpgrade"));
    auto* horizontalLayout_4 = new QHBoxLayout(m_cloudPage);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    auto* horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto* label_5 = new QLabel(tr("K0417_CloudVer") + QStringLiteral(":"), m_cloudPage);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setMinimumHeight(kRowHeight);
    m_lblCloudVer = new QLabel(kNoVersion, m_cloudPage);
    m_lblCloudVer->setObjectName(QStringLiteral("lblCloudVer"));
    m_lblCloudVer->setMinimumWidth(kCloudVerWidth);
    m_lblCloudVer->setAlignment(Qt::AlignCenter);
    m_btnCloudRefresh = new AutoPushButton(FormText("K0414_Refresh"), m_cloudPage);
    m_btnCloudRefresh->setObjectName(QStringLiteral("btnCloudRefresh"));
    m_btnCloudRefresh->setMinimumHeight(kRowHeight);
    horizontalLayout_3->addWidget(label_5);
    horizontalLayout_3->addWidget(m_lblCloudVer, 1);
    horizontalLayout_3->addWidget(m_btnCloudRefresh);
    horizontalLayout_4->addLayout(horizontalLayout_3);
    m_tabWidget->addTab(m_cloudPage, FormText("K0447_CloudUpgrade"));

    verticalLayout_2->addItem(
        new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_progressBar = new QProgressBar(widget);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // The range is in percent, so OnDeviceUpgrading can set a device's own percentage directly.
    m_progressBar->setRange(0, kFull);
    m_progressBar->setValue(0);
    verticalLayout_2->addWidget(m_progressBar);

    auto* horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->setContentsMargins(9, 9, 9, 9);
    horizontalLayout_6->addStretch();
    m_btnUpgrade = new AutoPushButton(FormText("K0419_Upgrade"), main);
    m_btnUpgrade->setObjectName(QStringLiteral("btnUpgrade"));
    m_btnCancel = new AutoPushButton(FormText("K0421_Cancel"), main);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    horizontalLayout_6->addWidget(m_btnUpgrade);
    horizontalLayout_6->addWidget(m_btnCancel);
    verticalLayout_3->addLayout(horizontalLayout_6);

    m_tabWidget->setCurrentIndex(kCloudTab);
    SetMainWidget(main);
}

// Gives back the references taken in SetDevices. Clearing the list afterwards makes a repeated
// call harmless, as when OnClose is followed by the destructor.
void UpgradeDialog::ReleaseDevices()
{
    for (IVMSDataDEV* device : m_devices)
        device->Release();
    m_devices.clear();
}

// Replaces the whole selection. The old references go before the new ones are taken, so the
// caller's own references must keep the passed devices alive during the call.
void UpgradeDialog::SetDevices(const QList<IVMSDataDEV*>& devices)
{
    ReleaseDevices();
    for (IVMSDataDEV* device : devices) {
        // Null entries and repeats are dropped: A, null, A, B becomes A, B with one reference
        // each. A repeat would otherwise be started twice and counted twice in the total and the
        // progress.
        if (!device || std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end())
            continue;
        device->AddRef();
        m_devices.push_back(device);
    }
    Refresh();
}

void UpgradeDialog::SetDevice(IVMSDataDEV* device)
{
    // Null gives an empty selection, which Refresh shows as a count of 0.
    SetDevices(device ? QList<IVMSDataDEV*>{device} : QList<IVMSDataDEV*>{});
}

bool UpgradeDialog::IsUpgrading(const IVMSDataDEV* device)
{
    const int state = device->GetUpgState();
    return state == VMS_UPG_UPGRADING || state == VMS_UPG_CLOUD_REQUESTED;
}

void UpgradeDialog::Refresh()
{
    m_cloudVersion.clear();
    // One busy device is enough to lock the form for the whole selection. The early return leaves
    // labels and tabs as they were and does not hide the progress bar. An empty selection passes
    // on to the count below.
    if (std::any_of(m_devices.begin(), m_devices.end(), &UpgradeDialog::IsUpgrading)) {
        m_tabWidget->setEnabled(false);
        m_btnUpgrade->setEnabled(false);
        return;
    }
    // The signal would query the device while the content is being rebuilt.
    const QSignalBlocker blocker(m_tabWidget);
    if (m_devices.size() == 1) {
        QString version = m_devices.front()->GetNewVersion();
        // Puts a space before the build part for reading: "1.2Build7" is shown as "1.2 Build7".
        // Only the local copy changes, not the device's record.
        m_lblCurrentVer->setText(version.replace(QStringLiteral("Build"), QStringLiteral(" Build")));
        // An earlier selection of several devices may have removed the cloud tab. Adding it
        // without this test would be needless when both tabs are there.
        if (m_tabWidget->count() == 1)
            m_tabWidget->addTab(m_cloudPage, FormText("K0447_CloudUpgrade"));
        m_lblCurrentVerTip->show();
        // With signals blocked this starts no query: the device is asked only when the operator
        // opens the cloud tab or presses Refresh.
        m_tabWidget->setCurrentIndex(kLocalTab);
    } else {
        // The index is looked up because the page may already be gone, which gives -1.
        // QTabWidget's removeTab does not delete the page, so m_cloudPage can be added again
        // later.
        const int cloud = m_tabWidget->indexOf(m_cloudPage);
        if (cloud >= 0)
            m_tabWidget->removeTab(cloud);
        m_lblCurrentVerTip->hide();
        // The translation carries the count as %1; without one the count follows the text.
        const QString total = VMSTranslator::Text(tr("K0514_TotalSelDevice"));
        const QString count = QString::number(m_devices.size());
        // For three devices "Total %1" becomes "Total 3", and a plain "Total" becomes "Total 3" as
        // well.
        m_lblCurrentVer->setText(total.contains(QStringLiteral("%1")) ? total.arg(count)
                                                                      : total + QLatin1Char(' ') + count);
    }
    m_tabWidget->setEnabled(true);
    m_btnUpgrade->setEnabled(true);
    m_progressBar->hide();
}

void UpgradeDialog::on_tabWidget_currentChanged(int index)
{
    // Opening the cloud tab asks for the version at once; OnVersionRefresh itself turns down the
    // call while a query is running.
    if (index == kCloudTab)
        OnVersionRefresh();
}

void UpgradeDialog::OnSelectRom()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("K0418_SelUpgrade"), QDir::currentPath(),
                                                      tr("K0479_RomExtension"));
    // A cancelled file dialog returns an empty path, which clears the field; OnUpgrade then
    // refuses to start.
    m_edtUPgradeRom->setText(QDir::toNativeSeparators(path));
}

void UpgradeDialog::OnDeviceUpgrading()
{
    // Signals may still arrive after OnUpgrade or OnClose has emptied the list. This also keeps
    // the share below from dividing by zero.
    if (m_devices.empty())
        return;
    if (m_devices.size() == 1) {
        m_progressBar->setValue(m_devices.front()->GetUpgPecent());
        return;
    }
    // Each device owns an equal part of the bar. With four devices a part is 25: two that are no
    // longer upgrading give 50, one at 40 percent gives 10 and one at 0 gives nothing, so the bar
    // shows 60.
    const double share = static_cast<double>(kFull) / static_cast<double>(m_devices.size());
    double sum = 0;
    bool anyUpgrading = false;
    for (const IVMSDataDEV* device : m_devices) {
        if (IsUpgrading(device)) {
            anyUpgrading = true;
            sum += share * device->GetUpgPecent() / kFull;
        } else {
            // A device that is not upgrading counts as a full part, whether its upgrade succeeded
            // or failed.
            sum += share;
        }
    }
    // Once no device is upgrading the bar is set to exactly 100, because parts such as 33.33 can
    // add up to slightly less and the cast cuts the fraction off.
    m_progressBar->setValue(anyUpgrading ? static_cast<int>(sum) : kFull);
}

void UpgradeDialog::OnUpgrade()
{
    // The visible page decides the source, so with several devices, where the cloud tab is
    // removed, it is the local file.
    const bool local = m_tabWidget->currentWidget() == m_localPage;
    // The cloud updater finds the newest version itself: the label's text only has to be there.
    const QString source = local ? m_edtUPgradeRom->text() : m_lblCloudVer->text();
    if (source.isEmpty()) {
        ZODUD::NotifierManager::instance().notify(
            tr("K4604_LbWarning"), local ? tr("K8988_NoLocalUpgradeFiles") : tr("K8664_NoUpgradeFiles"),
            kNoticeFailure, kNoticeExtra);
        return;
    }
    char buffer[kPathBufferBytes];
    std::memset(buffer, 0, sizeof(buffer));
    if (CJXString::UTF82Multi(source.toUtf8().constData(), buffer, sizeof(buffer)) < 0) {
        // A path that does not fit is refused rather than cut to another file's name.
        ZODUD::NotifierManager::instance().notify(tr("K4604_LbWarning"), tr("K8988_NoLocalUpgradeFiles"),
                                                  kNoticeFailure, kNoticeExtra);
        return;
    }
    const int kind = local ? IDeviceUpdater::KindLocal : IDeviceUpdater::KindCloud;
    for (IVMSDataDEV* device : m_devices) {
        // A failed start shows as the device's state in the device table.
        if (m_manager)
            m_manager->StartUpgrade(device, kind, buffer);
    }
    // Must follow the loop, since it empties the list the loop walks. From here on
    // OnDeviceUpgrading returns early for this dialog.
    ReleaseDevices();
    accept();
}

// Does nothing on purpose of the wiring: the Cancel button is connected to OnClose, which releases
// the devices, while a call of this leaves the dialog and its list as they are.
void UpgradeDialog::OnCancel() {}

// Reached from the Refresh button and from the tab change. It needs exactly one device, since the
// label has room for one answer, and lets one query run at a time.
void UpgradeDialog::OnVersionRefresh()
{
    if (m_devices.size() != 1 || m_querying)
        return;
    m_querying = true;
    m_devices.front()->SetUpgState(kStateQuerying);
    // The label keeps what it shows until the device answers; Upgrade waits for the answer.
    m_cloudVersion.clear();
    m_btnUpgrade->setEnabled(false);
    // The query holds its own RefPtr, separate from m_devices, because OnClose may empty that list
    // before the device has answered.
    const RefPtr<IVMSDataDEV> device = RefPtr<IVMSDataDEV>::Share(m_devices.front());
    struct CloudVersion
    {
        // Starts as a failure, so an answer that was never filled in reads as an unreachable
        // device and not as success.
        int code = -1;
        QString version;
    };
    const auto* busy = ZODUD::BusyLoading::Run<CloudVersion>(
        this,
        [device]() {
            // This function captures the device alone and returns its result by value; members of
            // the dialog are touched only in the second function.
            CloudVersion answer;
            answer.code = QueryCloudVersion(device.get(), &answer.version);
            return answer;
        },
        [this](CloudVersion answer) {
            // Stored first, because OnCloudVersionReturn gets just the code and reads the version
            // from this member.
            m_queriedVersion = answer.version;
            OnCloudVersionReturn(answer.code);
        });
    if (!busy)
        m_querying = false;
}

// Returns 0 with the version filled in, 1 when the device opened but the request failed, and a
// negative code when it could not be opened. The version is left untouched unless the result is 0.
int UpgradeDialog::QueryCloudVersion(IVMSDataDEV* device, QString* version)
{
    JXDEVICE handle = device->Open(nullptr, nullptr);
    if (!handle) {
        const int code = device->GetLastOpenError();
        // An open error of 0 or above would be taken for success or a failed request by
        // OnCloudVersionReturn, so it becomes -1; a negative one such as -5 is passed on.
        return code < 0 ? code : -1;
    }
    CJXCloudUpgradeInfo info;
    const int result =
        JXDeviceIoControl(handle, JXDEV_IO_CLOUD_UPGRADE_QUERY, &info, nullptr, IDeviceUpdater::kIoTimeoutMs);
    if (result == 0)
        *version = QString::fromUtf8(info.GetVerNew());
    // Reached after success and failure alike, so each handle that was opened is closed.
    device->Close(handle);
    // The open worked: a failed control is told apart from an unreachable device.
    return result == 0 ? 0 : 1;
}

void UpgradeDialog::OnCloudVersionReturn(int code)
{
    // Both locks are lifted before the code is looked at, so the early returns below also leave
    // Refresh and Upgrade usable.
    m_querying = false;
    m_btnUpgrade->setEnabled(true);
    // The device could not be opened: the operator is notified and the label keeps its former
    // text.
    if (code < 0) {
        ZODUD::NotifierManager::instance().notify(tr("K0487_NetCfgFail"), tr("K0492_NetCfgBadDevice"),
                                                  kNoticeFailure, kNoticeExtra);
        return;
    }
    if (code != 0) {
        m_lblCloudVer->setText(tr("K0502_UpgOtherErr"));
        return;
    }
    m_cloudVersion = m_queriedVersion;
    m_lblCloudVer->setText(m_cloudVersion);
}

void UpgradeDialog::OnClose()
{
    ReleaseDevices();
    m_cloudVersion.clear();
    // Emptied so that the version of this device is not still on show when the dialog is next used
    // for another one.
    m_lblCloudVer->clear();
    ZODUD::FrameLessDialog::OnClose();
}

// No work is put off until later: SetDevices fills the form through Refresh.
void UpgradeDialog::OnDelayLoading() {}

// Adds nothing to the base's handling. Showing does not refresh the content, so SetDevices or
// SetDevice has to be called for a new selection.
void UpgradeDialog::showEvent(QShowEvent* event)
{
    ZODUD::FrameLessDialog::showEvent(event);
}
