#pragma once

#include "device/adding/AddDeviceByIP.h"

// The form of a device reached through the cloud by its cloud ID, with a verification code or an account.
class AddDeviceByCloudId : public AddDeviceByIP
{
    Q_OBJECT
public:
    static constexpr int kMethodVerification = 0;
    static constexpr int kMethodAccount = 1;
    static constexpr int kCloudLoginAccount = 5;
    // User name that marks a device of the second cloud platform; a marker, not a credential.
    static const QString kCloudMarkerUser;

    explicit AddDeviceByCloudId(QWidget* parent = nullptr) : AddDeviceByIP(parent) {}

    void Init(int mode, IVMSData* data, int reloginForm) override;
    int CollectNewDevices(IVMSArray* out) override;

public slots:
    void EditChangedSlot(const QString& text);
    void MethodChangedSlot(int index);

private:
    static bool IsAccountCloudId(const QString& cloudId);
};
