#pragma once

#include "device/maintenance/NetModifyPacket.h"

#include "Dovrel/IVMSDataDEVSrh.h"
#include "JXConfig/CJXNetCfg.h"
#include "Plimsa/FrameLessDialog.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class IVMSDataDEV;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QUdpSocket;

namespace ZODUD {
class BusyLoading;
class IPEditWidget;
} // namespace ZODUD

// Changes a device's network settings: of a logged-in device through its device control (mode 0), or of
// a device the LAN search found through the network-modify packet (mode 1).
class ModifyIPForm : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Mode { ModeDevice = 0, ModeSearch = 1 };
    static constexpr int kIoTimeoutMs = 5000;
    static constexpr int kErrNoReply = -1;
    static constexpr int kErrSend = -8;
    // ModifyNetwork_V3 sent the packet; the reply is polled and the change finishes from there.
    static constexpr int kReplyPending = 1;

    explicit ModifyIPForm(QWidget* parent = nullptr);
    ~ModifyIPForm() override;

    void SetDevice(IVMSDataDEV* device);
    void SetSearchDevice(IVMSDataDEVSrh* device);
    int GetMode() const { return m_mode; }

    // Where the packet goes; the application settings unless set here (tests: loopback).
    static void SetEndpoints(const NetModifyPacket::Endpoints& endpoints);
    static void ResetEndpoints();
    // Ones followed by zeros (0 and all ones included).
    static bool IsContiguousMask(uint32_t mask);
    // The field texts as a request for the searched device.
    NetModifyPacket::Request BuildRequest() const;
    // The log line of a received datagram by the test it failed (NetModifyPacket::Field).
    static void LogReplyCheck(const QByteArray& reply, const QByteArray& request, int failed);

signals:
    void SigUpdateSearchModel(IVMSDataDEVSrhPtr oldsrh, IVMSDataDEVSrhPtr newsrh);

public slots:
    void OnModifyNetParam();
    void OnToggleDHCP();
    void OnLoginDevice();
    void OnGetNetCfgReturn(int code);

public:
    // The answer of the worker's change (the busy runner calls it by name).
    Q_INVOKABLE void ModifyByLoginReturn(int result);
    void OnDelayLoading() override;

private:
    void BuildForm();
    // The device's network settings (on a worker, on a copy of its record): 0, or why not.
    static int OnGetNetCfg(IVMSDataDEV* device, CJXNetCfg* config);
    void LoadSearchDevice();
    bool CheckSubnetMask();
    bool CheckGateway();
    bool CheckNetParam();
    void ModifyByLogin();
    void ModifyBySearch();
    int InitSocket();
    void CloseSocket();
    // Sends the packet and starts polling for the device's reply: kReplyPending, or why nothing was sent.
    int ModifyNetwork_V3();
    // One poll of the reply (every pollMs until replyTimeoutMs); finishes the change once it is decided.
    void PollNetModifyReply();
    // The device's reply among the received datagrams: 0, kErrNoReply for a refusal, kReplyPending.
    int TakeNetModifyReply();
    // The sender may only be the device asked: its old or new address, or the unicast destination.
    bool IsFromDevice(const QHostAddress& sender) const;
    void NotifyFailure(const QString& text);
    void NotifyCode(int code);
    // Closes the form with the success notice, or tells why the change failed.
    void Finish(int result);

    IVMSDataDEV* m_device = nullptr;
    IVMSDataDEVSrh* m_searchDevice = nullptr;
    int m_mode = ModeDevice;
    QString m_user = QStringLiteral("admin");
    QString m_password;
    CJXNetCfg m_netCfg;
    // the change a worker is making on the device
    QString m_pendingIp;
    std::shared_ptr<int> m_pendingFailure;
    QUdpSocket* m_sendSocket = nullptr;
    QUdpSocket* m_recvSocket = nullptr;
    QHostAddress m_lastSender;
    NetModifyPacket::Endpoints m_endpoints;
    // the packet sent and the wait for its reply
    QByteArray m_request;
    NetModifyPacket::Request m_sent;
    QElapsedTimer m_replyClock;
    QTimer* m_replyPoll = nullptr;
    QPointer<ZODUD::BusyLoading> m_replyCover;

    QLineEdit* m_edtAdminPwd = nullptr;
    QPushButton* m_btnLoginDevice = nullptr;
    QLabel* m_label_8 = nullptr;
    QCheckBox* m_chkDHCP = nullptr;
    ZODUD::IPEditWidget* m_edtIPAddr = nullptr;
    QLineEdit* m_edtMacAddr = nullptr;
    ZODUD::IPEditWidget* m_edtSubnetMask = nullptr;
    ZODUD::IPEditWidget* m_edtGateway = nullptr;
    ZODUD::IPEditWidget* m_edtPrimaryDNS = nullptr;
    ZODUD::IPEditWidget* m_edtSecondaryDNS = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    QPushButton* m_btnCancel = nullptr;

    static std::optional<NetModifyPacket::Endpoints> s_endpoints;
};
