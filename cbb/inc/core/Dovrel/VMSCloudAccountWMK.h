#pragma once

#include "Dovrel/WMKCloudRecords.h"

#include <QString>
#include <QStringList>

class CJXString;
class IVMSArray;
class IVMSDataDEV;
class VMSCloudConfig;

// Cloud account calls that need no session (docs/cloud-protocol.md, 2): each names its account by user name
// and password, or takes a device request record (cloud ID; account and account password of the account;
// verification code or the device's user name and password). config: the platform's configuration; null
// takes the platform set up with VMSCloudAccount::InitServer for the cloud ID (platform 2 for calls without
// one), and -3 when there is none. Each answers 0 or a code of the cloud or of the cloud library; each
// blocks until the cloud answers.
class VMSCloudAccountWMK
{
public:
    static constexpr int kErrNoServer = -3;
    static constexpr int kErrTooLong = -4; // a text does not fit its field of the answer record
    static constexpr int kErrNoAccount = -11;

    // Registers the cloud ID of a cloud device (a cloud value and a cloud ID); other devices, and IDs
    // registered already, change nothing.
    static void CloudidAddList(const IVMSDataDEV* device);
    // The registered cloud IDs, in the order they came.
    static QStringList QueryCloudidList();

    static void SetAwsEnable(int enable);
    static int GetAwsEnable();

    // Binds the device to the account by its verification code, or by the device's user name and password
    // when the request has no code. The four answers are kept for the caller (emptied, zero).
    static int BindDevice(const IVMSDataDEV* device, const VMSCloudConfig* config, CJXString& info1,
                          CJXString& info2, int& value1, int& value2);
    // Checks the device's user name and password; info->canAdd is 1 when it may be added by its ID.
    static int DeviceBindCheck(const IVMSDataDEV* device, const VMSCloudConfig* config, tag_WMKCLOUD_BINDINFO* info);
    static int DeviceAddByID(const IVMSDataDEV* device, const VMSCloudConfig* config, tag_WMKCLOUD_DEVINFO* info);
    // The request's name becomes the device's name (an own device) or the account's own name for it (a
    // device shared with the account).
    static int EditDeviceName(const IVMSDataDEV* device, const VMSCloudConfig* config);
    static int EditDeviceMemo(const IVMSDataDEV* device, const VMSCloudConfig* config);
    static int UnBindDevice2(const IVMSDataDEV* device, const VMSCloudConfig* config);
    static int ExitDeviceShare(const IVMSDataDEV* device, const VMSCloudConfig* config);
    // accept 1 takes a share offered to the account, 0 refuses it.
    static int ShareDeviceAudit(const QString& user, const QString& password, const VMSCloudConfig* config,
                                const QString& cloudId, int accept);

    // The device's channels as the account may see them: *channels gets an array of *count records that the
    // caller frees with free() (null and 0 on failure).
    static int GetSubdevList(const QString& user, const QString& password, const VMSCloudConfig* config,
                             const QString& cloudId, tag_WMKCLOUD_DEV_CHANNEL** channels, int* count);
    // A whole-device share; -11 when the receiving account does not exist.
    static int AddFriendShare(const QString& user, const QString& password, const VMSCloudConfig* config,
                              const tag_WMKCLOUD_SHARE_DEVICE* request);
    // A by-channel share of the request's sub-device records.
    static int ShareSubdevs(const QString& user, const QString& password, const QString& cloudId,
                            const VMSCloudConfig* config, const tag_WMKCLOUD_SHARE_DEVICE* request);
    // Whole-device shares of several devices, all or none.
    static int AddDeviceShare(const QString& user, const QString& password, const VMSCloudConfig* config,
                              const tag_WMKCLOUD_SHARE_DEVICE* requests, int count);
    // The shares the account gave (IVMSCloudShareDevice records appended to shares).
    static int GetAllDevicesShareTo(const QString& user, const QString& password, const VMSCloudConfig* config,
                                    IVMSArray* shares);
    static int CancelFriendShare(const QString& user, const QString& password, const VMSCloudConfig* config,
                                 const tag_WMKCLOUD_SHARE_DEVICE* request);
    // The rules of a device shared with the account (share kind, rights, weekdays, periods).
    static int GetDeviceInfo(const QString& user, const QString& password, const VMSCloudConfig* config,
                             const QString& cloudId, tag_WMKCLOUD_DEVICE_INFO* info);
};
