#pragma once

#include <QWidget>

class IVMSArray;
class IVMSData;
class IVMSDataDEV;
struct JXCServer;

// Modes of the add-device dialog.
enum AddDeviceMode : int {
    ADD_MODE_IP = 1,
    ADD_MODE_FILE = 2,
    ADD_MODE_CLOUD = 3,
    ADD_MODE_SEARCH = 4,
    ADD_MODE_CLOUD_ID = 5,
    ADD_MODE_EDIT = 6,
    ADD_MODE_EDIT_CLOUD_ID = 7,
    ADD_MODE_EVENT_SERVER = 8,
    ADD_MODE_EDIT_EVENT_SERVER = 9,
};

// Result codes of the add-device forms and dialog (the server's own are in JXCError.h).
constexpr int32_t kAddErrNameEmpty = static_cast<int32_t>(0x80010006U);
constexpr int32_t kAddErrAddressEmpty = static_cast<int32_t>(0x80010007U);
constexpr int32_t kAddErrUserEmpty = static_cast<int32_t>(0x80010008U);
constexpr int32_t kAddErrPortEmpty = static_cast<int32_t>(0x80010009U);
constexpr int32_t kAddErrRtspRowEmpty = static_cast<int32_t>(0x80010013U);
constexpr int32_t kAddErrMapHttpEmpty = static_cast<int32_t>(0x80010016U);
constexpr int32_t kAddErrMapHttpsEmpty = static_cast<int32_t>(0x80010017U);
constexpr int32_t kAddErrMapRtspEmpty = static_cast<int32_t>(0x80010018U);
constexpr int32_t kAddErrAddressBad = static_cast<int32_t>(0x8001001DU);
constexpr int32_t kAddErrPasswordMismatch = static_cast<int32_t>(0x8001001EU);
constexpr int32_t kAddErrFileEmpty = static_cast<int32_t>(0x8001001FU);
constexpr int32_t kAddErrListRefused = static_cast<int32_t>(0x80010020U);
constexpr int32_t kAddErrListCancelled = static_cast<int32_t>(0x80010021U);

// Base of every form the add-device dialog hosts: keeps what the dialog hands in.
class AddDeviceWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit AddDeviceWidgetBase(QWidget* parent = nullptr);

    virtual int FillDeviceForUpdate(IVMSDataDEV* device);
    virtual int CollectNewDevices(IVMSArray* out);
    virtual int NextDevice();
    virtual void LoadForEdit();
    virtual void Init(int mode, IVMSData* data, int reloginForm);

    int GetMode() const { return m_mode; }
    IVMSData* GetData() const { return m_data; }
    int GetReloginForm() const { return m_reloginForm; }
    bool IsShowTls() const { return m_showTls; }

    // The server the forms read from; the application's when none was set (tests set their own).
    static void SetServer(JXCServer* server);
    static JXCServer* GetServer();

signals:
    void SignalLastItem();

protected:
    IVMSData* m_data = nullptr;
    int m_mode = 0;
    int m_reloginForm = 0;
    bool m_showTls = false;

private:
    static void InitProtocolNames();
};
