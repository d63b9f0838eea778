#pragma once

#include "device/adding/AddDeviceWidgetBase.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class adddevcloud;
}

// One device of a cloud account as the log-in delivered it.
struct CloudDeviceEntry
{
    QByteArray name;
    QByteArray cloudId;
    QByteArray user;
    QByteArray password;
    bool online = false;
};

// The add-device dialog's cloud-account form: the operator logs in to a cloud account (off the GUI
// thread), its devices are listed with their state, and the checked ones are added as cloud devices.
class AddDeviceByCloud : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    // Results of a log-in besides the number of devices it found.
    static constexpr int kQueryFailed = -1;
    static constexpr int kLoginFailed = -2;
    static constexpr int kDeviceType = 500;
    static constexpr int kAddressMode = 5;
    static constexpr int kConnMode = 2;

    explicit AddDeviceByCloud(QWidget* parent = nullptr);
    ~AddDeviceByCloud() override;

    void Init(int mode, IVMSData* data, int reloginForm) override;
    int CollectNewDevices(IVMSArray* out) override;
    int RowCount() const;
    bool IsLoggingIn() const { return m_loggingIn; }

signals:
    void SignalCloudReturn(int result);

public slots:
    void OnCloudLogin();
    void OnCloudReturn(int result);

private:
    std::unique_ptr<Ui::adddevcloud> ui;
    std::vector<CloudDeviceEntry> m_entries;
    std::vector<CloudDeviceEntry> m_pending;
    QMap<QByteArray, CloudDeviceEntry> m_byCloudId;
    bool m_loggingIn = false;
};
