/*
 * Lists the devices of a cloud account and turns the checked rows into device records.
 * OnCloudLogin hands the credentials to a worker thread, which logs in, loads the list and logs
 * out. When it finishes, the result goes through m_pending and the queued SignalCloudReturn to
 * OnCloudReturn, which fills the table and the map m_byCloudId. CollectNewDevices later reads the
 * check marks from the table and the device data from that map, so it yields nothing until a
 * log-in has succeeded.
 */
#include "device/adding/AddDeviceByCloud.h"

#include "ui_adddevcloud.h"

#include "base/CloudServers.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/NotifierManager.h"

#include <QHeaderView>
#include <QtConcurrent>

namespace {
constexpr int kLabelWidth = 90;
constexpr int kRowHeight = 20;
constexpr int kPlatformOther = 2;
constexpr uint32_t kCloudValueAccount = 20000;
constexpr int kColumnCloudId = 3;
constexpr int kFailureLevel = 1;
// A device of an account logs in as its cloud user with its verification code (docs/cloud-protocol.md).
const QByteArray kCloudDeviceUser = "adminapp";
const QString kTunnelCgi = QStringLiteral("http://127.0.0.1/wmkcgi/");
} // namespace

AddDeviceByCloud::AddDeviceByCloud(QWidget* parent) : AddDeviceWidgetBase(parent), ui(new Ui::adddevcloud)
{
    ui->setupUi(this);
    // Queued, so OnCloudReturn runs from the event loop and not inside the emit.
    connect(this, &AddDeviceByCloud::SignalCloudReturn, this, &AddDeviceByCloud::OnCloudReturn,
            Qt::QueuedConnection);
}

// Defined here because the unique_ptr member needs the full Ui::adddevcloud type to delete it, and
// the header only declares that type.
AddDeviceByCloud::~AddDeviceByCloud() = default;

void AddDeviceByCloud::Init(int mode, IVMSData* data, int reloginForm)
{
    AddDeviceWidgetBase::Init(mode, data, reloginForm);
    ui->lblCloudUser->setFixedWidth(kLabelWidth);
    ui->lblCloudPwd->setFixedWidth(kLabelWidth);
    QTableWidget* table = ui->tblCloudDevice;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    // Init can run more than once on the same form: the columns are created only the first time,
    // and the unique connection below keeps one click from starting the slot twice.
    if (table->columnCount() == 0) {
        ui->tblCloudDevice->createColumn(QString(), 20);
        ui->tblCloudDevice->createColumn(tr("K4734_CloudDevNO"), 40);
        ui->tblCloudDevice->createColumn(tr("K4735_CloudDevName"), 100);
        ui->tblCloudDevice->createColumn(tr("K4736_CloudDevId"), 150);
        ui->tblCloudDevice->createColumn(tr("K4737_CloudDevStatus"), 50);
    }
    connect(ui->btnCloudLogin, &QPushButton::clicked, this, &AddDeviceByCloud::OnCloudLogin,
            Qt::UniqueConnection);
}

void AddDeviceByCloud::OnCloudLogin()
{
    // One log-in at a time: the flag is set here and cleared in OnCloudReturn, both on the GUI
    // thread, so it needs no lock.
    if (m_loggingIn)
        return;
    // The texts are read here and captured by value, since widgets may not be touched from the
    // worker.
    const QString user = ui->edtCloudUser->text().trimmed();
    const QString password = ui->edtCloudPwd->text();
    RefPtr<VMSCloudConfig> config(GetCloudConfigByType(kPlatformOther, GetServer()));
    m_loggingIn = true;
    ui->btnCloudLogin->setEnabled(false);
    // The log-in and the device list wait for the cloud: a worker asks, the answer comes back queued.
    auto found = std::make_shared<std::vector<CloudDeviceEntry>>();
    auto future = QtConcurrent::run([user, password, config, found]() {
        // Without a configuration for the platform no log-in is tried, and the operator gets the
        // log-in failure message.
        if (!config)
            return int(kLoginFailed);
        RefPtr<VMSCloudAccount> account(VMSCloudAccount::Create(user, password));
        account->SetConfig(config.get());
        if (account->Login(0, nullptr) != 0)
            return int(kLoginFailed);
        RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
        const int loaded = account->LoadDevices(devices.get(), true);
        // Logs out before the load result is looked at, so the session is also closed when loading
        // failed.
        account->Logout();
        if (loaded != 0)
            return int(kQueryFailed);
        for (int i = 0; i < devices->GetCount(); ++i) {
            const auto* device = dynamic_cast<const IVMSDataCloudDev*>(devices->Get(i));
            // The token becomes the device's password below, so a device without one is left out
            // of the list.
            if (!device || device->GetToken().isEmpty())
                continue;
            found->push_back({device->GetName().toLocal8Bit(), device->GetCloudId().toUtf8(),
                              kCloudDeviceUser, device->GetToken().toUtf8(), device->IsOnline()});
        }
        // Zero or more means success and the failures are negative, so an account without usable
        // devices empties the table instead of raising a message. The cast keeps the lambda's
        // return type int on all paths.
        return static_cast<int>(found->size());
    });
    auto* watcher = new QFutureWatcher<int>(this);
    // Connected before setFuture so that a worker that ends quickly is not missed. With this as
    // context and as the watcher's parent, a form closed meanwhile gets no call; the worker itself
    // touches only its captured values.
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher, found]() {
        watcher->deleteLater();
        // Filled before the signal, because the signal carries just the number and OnCloudReturn
        // takes the entries from here.
        m_pending = *found;
        emit SignalCloudReturn(watcher->result());
    });
    watcher->setFuture(future);
}

int AddDeviceByCloud::RowCount() const
{
    return ui->tblCloudDevice->rowCount();
}

void AddDeviceByCloud::OnCloudReturn(int result)
{
    // Reset before the result is judged, so the operator can try again after a failure.
    m_loggingIn = false;
    ui->btnCloudLogin->setEnabled(true);
    if (result == kQueryFailed || result == kLoginFailed) {
        ZODUD::NotifierManager::instance().notify(tr("K2356_FAIL"),
                                                  result == kQueryFailed ? tr("Query device status fail!")
                                                                         : tr("Login Authorization Failure!"),
                                                  kFailureLevel, QStringLiteral("#"));
        // The table and the map keep the devices of the last successful log-in.
        return;
    }
    m_entries = m_pending;
    m_byCloudId.clear();
    QTableWidget* table = ui->tblCloudDevice;
    table->setRowCount(static_cast<int>(m_entries.size()));
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        const CloudDeviceEntry& entry = m_entries[size_t(i)];
        auto* check = new QTableWidgetItem();
        // Each successful log-in starts with no row checked, so earlier choices are lost.
        check->setCheckState(Qt::Unchecked);
        table->setItem(i, 0, check);
        table->setItem(i, 1, new QTableWidgetItem(QString::number(i + 1)));
        table->setItem(i, 2, new QTableWidgetItem(QString::fromLocal8Bit(entry.name)));
        table->setItem(i, kColumnCloudId, new QTableWidgetItem(QString::fromUtf8(entry.cloudId)));
        // The state comes with the account's list, asked on the worker.
        table->setItem(i, 4, new QTableWidgetItem(entry.online ? tr("K0475_Online") : tr("K0088_Offline")));
        // Keyed by the UTF-8 cloud ID that CollectNewDevices rebuilds from the table text. If an
        // ID came twice, the later entry would replace the earlier one.
        m_byCloudId.insert(entry.cloudId, entry);
    }
}

// Empties the list first and answers 0 even when no row is checked, so a caller has to look at the
// list to learn whether there is something to add.
int AddDeviceByCloud::CollectNewDevices(IVMSArray* out)
{
    if (!out)
        return 0;
    out->RemoveAll();
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(kPlatformOther, GetServer()));
    QTableWidget* table = ui->tblCloudDevice;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* check = table->item(row, 0);
        QTableWidgetItem* id = table->item(row, kColumnCloudId);
        if (!check || !id || check->checkState() != Qt::Checked)
            continue;
        // Looked up by ID and not by row number, so the match does not depend on the order of the
        // rows.
        const auto found = m_byCloudId.constFind(id->text().toUtf8());
        if (found == m_byCloudId.constEnd())
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetType(kDeviceType);
        device->SetName(QString::fromLocal8Bit(found->name));
        device->SetCloudID(QString::fromUtf8(found->cloudId));
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetUser(QString::fromUtf8(found->user));
        device->SetPwd(QString::fromUtf8(found->password));
        device->SetSynced(false);
        device->SetConnMode(kConnMode);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddressMode(kAddressMode);
        // Reached through the cloud's tunnel: the cloud value, the platform's address, the tunnel's CGI.
        device->SetCloud(kCloudValueAccount);
        device->SetCgiUrl(kTunnelCgi);
        QString url;
        // Without a configuration, or when it gives no address, the device is still added, just
        // without an access URL set here.
        if (config && config->GetCloudidUrl(device.get(), url, QString()))
            device->SetAccessUrl(url);
        device->UpdateDeviceURL();
        out->Add(device.get());
    }
    return 0;
}
