// Cloud accounts in the store: the devices an account brings become devices of the list, linked to the
// account by their cloud value (docs/cloud-protocol.md, 6).
#include "CLocalServer.h"

#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudConfig.h"

namespace {
// The user name a device accepts its verification code for.
const QString kCloudDeviceUser = QStringLiteral("adminapp");
constexpr uint16_t kCloudAddressMode = 5;
constexpr int kConnModeUm = 2;
constexpr int kConnModeOther = 1;
constexpr int kCloudLoginDeviceAccount = 5;
constexpr int kPlatformUm = 1;
constexpr int kPlatformOther = 2;
// The tunnel reaches the device's plain web port (the address only gives the scheme).
const QString kTunnelCgi = QStringLiteral("http://127.0.0.1/wmkcgi/");
} // namespace

// Swaps each cloud account that brings devices for a clone without them, and builds a device
// record from each of its entries. Items that are not cloud accounts, and accounts with a device
// count of 0, keep their place and pointer. The caller's own account object is not changed.
void CLocalServer::TakeAccountDevices(std::vector<IVMSData*>& items, AccountDevices* taken) const
{
    for (IVMSData*& item : items) {
        auto* account = dynamic_cast<IVMSDataCloud*>(item);
        if (!account || account->GetObjectID() != VMS_OBJ_CLOUD || account->GetTotalDevice() == 0)
            continue;
        const std::vector<CRecordStore::Ref> configs = m_store.All(VMS_OBJ_CLOUD_CONFIG);
        for (const RefPtr<IVMSDataCloudDev>& entry : account->GetDevices()) {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            // The prefix decides two values that run opposite ways: an ID starting with "um" gets
            // connection mode 2 and looks for configs of platform type 1, while other IDs get mode
            // 1 and type 2. The match is case-sensitive, so "UM" counts as other.
            const bool um = entry->GetCloudId().startsWith(QLatin1String("um"));
            device->SetName(entry->GetName().isEmpty() ? entry->GetCloudId() : entry->GetName());
            device->SetCloudID(entry->GetCloudId());
            device->SetAddress(QStringLiteral("127.0.0.1"));
            if (!entry->GetUser().isEmpty()) {
                device->SetUser(entry->GetUser());
                device->SetPwd(entry->GetPwd());
                device->SetCloudLoginType(kCloudLoginDeviceAccount);
            } else {
                // Without a user of its own the entry logs in with its token as password, and the
                // login type is left as CreateObject() set it.
                device->SetUser(kCloudDeviceUser);
                device->SetPwd(entry->GetToken());
            }
            device->SetVerifiCodeValue(entry->GetToken());
            device->SetType(VMS_DEV_CLOUD);
            device->SetAddressMode(kCloudAddressMode);
            device->SetConnMode(um ? kConnModeUm : kConnModeOther);
            device->SetCloud(account->GetID());
            device->SetEnabled(true);
            device->SetSynced(false);
            device->SetGrouped(entry->IsGrouped());
            device->SetFromShare(entry->IsFromShare());
            // A shared device keeps the name of the account that shares it.
            if (entry->IsFromShare())
                device->SetAccount(entry->GetMemoName());
            device->SetModel(entry->GetModel());
            device->SetChanNumber(entry->GetChannelNum());
            device->SetProtocal(QStringLiteral("tovi"));
            device->SetCgiUrl(kTunnelCgi);
            const int platform = um ? kPlatformUm : kPlatformOther;
            // The first config that has the right type and also yields an address wins. A config
            // of the right type that yields none does not end the search, and if no config fits,
            // the access URL is never set here.
            for (const CRecordStore::Ref& record : configs) {
                const auto* config = static_cast<const VMSCloudConfig*>(record.get());
                QString url;
                if (config->GetType() == platform && config->GetCloudidUrl(device.get(), url, QString())) {
                    device->SetAccessUrl(url);
                    break;
                }
            }
            device->UpdateDeviceURL();
            // detach() gives up the local reference so that the list becomes the owner; without it
            // the object would be released at the end of this pass.
            taken->devices.emplace_back(device.detach());
        }
        RefPtr<IVMSData> copy(account->Clone());
        static_cast<IVMSDataCloud*>(copy.get())->ClearDevices();
        taken->sources.push_back(account);
        // The item is a raw pointer, so the reference put into copies is what keeps the clone
        // alive. The items are valid only as long as taken is. Entry n of sources is the original
        // of entry n of copies.
        item = copy.get();
        taken->copies.push_back(copy);
    }
}

// Prepares the devices from TakeAccountDevices as changes of the caller's batch; nothing is
// committed here. It stops at the first error and leaves the earlier changes in the vector: if the
// second of three devices is refused, one has been appended, so a batch that got an error must not
// be committed.
int CLocalServer::AddAccountDevices(AccountDevices& taken, std::vector<Change>& changes,
                                    std::map<QString, uint32_t>& batchKeys)
{
    for (const RefPtr<IVMSData>& device : taken.devices) {
        Change change;
        const int prepared = PrepareCreate(VMS_CAT_DEVICE, device.get(), Hashes(), batchKeys, &change);
        // The cloud ID is in the list already, from another account or added by hand.
        if (prepared == JXC_ERR_DEV_CLOUD_EXIST)
            return JXC_ERR_DEV_EXIST;
        if (prepared != JXC_OK)
            return prepared;
        changes.push_back(std::move(change));
    }
    return JXC_OK;
}
