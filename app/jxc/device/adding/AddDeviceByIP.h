#pragma once

#include "device/adding/AddDeviceWidgetBase.h"

#include "JXBase/RefPtr.h"

#include <vector>

class IVMSDataCHN;
class IVMSList;
class LineEditByLimit;
class PasswordEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class autoFitLabel;
class AutoCheckBox;

// The form of one device entered by IP address or domain; also edits a stored device and, as re-login
// form, asks only for new credentials. Holds the RTSP channel table of RTSP devices.
class AddDeviceByIP : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    static constexpr int kMaxRtspRows = 128;
    static constexpr int kMaxTextLength = 128;
    static constexpr int kProtocolPrivate = 1;
    static constexpr int kProtocolOnvif = 2;
    static constexpr int kProtocolRtsp = 3;

    explicit AddDeviceByIP(QWidget* parent = nullptr);
    ~AddDeviceByIP() override;

    int FillDeviceForUpdate(IVMSDataDEV* device) override;
    int CollectNewDevices(IVMSArray* out) override;
    int NextDevice() override;
    void LoadForEdit() override;
    void Init(int mode, IVMSData* data, int reloginForm) override;
    virtual void ResetForNext();

    // The chosen protocol's id is 3 (RTSP).
    bool IsRtspProtocol() const;
    // The channel records of the table's new rows (newRows) or of its changed stored rows.
    void BuildRtspChannels(IVMSList* out, IVMSDataDEV* device, bool newRows);
    bool HasIncompleteRtspRow() const;
    void LoadRtspChannels();
    // Deletes on the server the stored channels whose rows the operator removed (on a confirmed edit);
    // 0, or JXC_ERR_MODIFY_CHN_FAILED after the failure notice (the failed ones stay pending).
    int ApplyRtspDeletions();
    int PendingRtspDeletions() const { return static_cast<int>(m_removedChannels.size()); }
    QTableWidget* GetRtspTable() const { return tableWidgetRtspChn; }
    void InitRtspTable();
    void SwapRtspRows(QTableWidget* table, int a, int b);
    void SetRtspRowSelected(QTableWidget* table, int row, bool selected);

    // Whether the RTSP protocol is offered: "DeviceManager/IsShowRtsp" of the current folder's custom.ini
    // (the client starts in its program's folder), "0" without it.
    static bool ReadShowRtsp();

signals:
    void showRtsp(bool);

public slots:
    void OnComboxChanged(int index);
    void OnDevTypeComboxChanged(int index);
    void on_btnUpRtspChn_clicked();
    void on_btnDownRtspChn_clicked();
    void on_btnDeleteRtspChn_clicked();
    void on_btnAddRtspChn_clicked();
    void PortMappingChecked(bool on);
    void OnSSLChecked(bool on);

public:
    // The table's cellChanged: the edited cell's tool tip becomes its text.
    void OnRtspCellChanged(int row, int column);

protected:
    void SetRow(QWidget* label, QWidget* field, bool visible);
    void UpdatePortMappingRows(bool showMapping, bool http, bool https, bool rtsp);
    void ApplyReloginLayout(int flag);
    void ApplyDeviceProtocol(IVMSDataDEV* device);
    void SelectDeviceType(int typeCode);
    int ProtocolId() const;
    int DefaultPort() const;
    // Checks 2 to 4 of an add, in order; the first failure's code after its toast, else 0.
    int CheckFields();
    // Type, name, port, address, user, password, mapping, TLS, event server, protocol and URLs.
    void FillFromForm(IVMSDataDEV* device);
    int Fail(QWidget* field, const char* key, int code);
    // The device's access URL for RTSP channels: "rtsp://host:port/".
    static QString RtspAccessUrl(const QString& address, uint16_t port);

    QGridLayout* m_grid = nullptr;
    autoFitLabel* lbldevtype = nullptr;
    QComboBox* cbxDeviceType = nullptr;
    autoFitLabel* lblDevName = nullptr;
    QLineEdit* m_EdtDevName = nullptr;
    autoFitLabel* lblDevAddress = nullptr;
    QLineEdit* m_EdtDevAddress = nullptr;
    autoFitLabel* lblssl = nullptr;
    AutoCheckBox* m_ChkSSL = nullptr;
    autoFitLabel* lblDevPort = nullptr;
    LineEditByLimit* m_EdtDevPort = nullptr;
    autoFitLabel* lblCloudAddMethod = nullptr;
    QComboBox* cbxCloudAddMethod = nullptr;
    autoFitLabel* lblDevUser = nullptr;
    QLineEdit* m_EdtDevUserName = nullptr;
    autoFitLabel* lblDevPwd = nullptr;
    PasswordEdit* m_EdtDevPwd = nullptr;
    autoFitLabel* lblDevPro = nullptr;
    QComboBox* cbxDevicePro = nullptr;
    autoFitLabel* lblStreamPro = nullptr;
    QComboBox* cbxStreamPro = nullptr;
    autoFitLabel* lblEventServer = nullptr;
    QComboBox* cbxEventServer = nullptr;
    autoFitLabel* lblSyncGroup = nullptr;
    AutoCheckBox* m_ChkSyncGroup = nullptr;
    autoFitLabel* lblBatchAdd = nullptr;
    AutoCheckBox* m_ChkBatchAdd = nullptr;
    QLabel* lblBatchDevAdd = nullptr;
    autoFitLabel* lblAddOffline = nullptr;
    AutoCheckBox* m_ChkAddOffline = nullptr;
    autoFitLabel* lblPortMapping = nullptr;
    AutoCheckBox* m_ChxPortMapping = nullptr;
    autoFitLabel* lblHttpPort = nullptr;
    LineEditByLimit* m_EdtHttpPort = nullptr;
    autoFitLabel* lblHttpsPort = nullptr;
    LineEditByLimit* m_EdtHttpsPort = nullptr;
    autoFitLabel* lblRtspPort = nullptr;
    LineEditByLimit* m_EdtRtspPort = nullptr;
    QWidget* widgetRtsp = nullptr;
    QTableWidget* tableWidgetRtspChn = nullptr;
    QPushButton* btnAddRtspChn = nullptr;
    QPushButton* btnDeleteRtspChn = nullptr;
    QPushButton* btnUpRtspChn = nullptr;
    QPushButton* btnDownRtspChn = nullptr;

private:
    void BuildForm();
    void ReleaseRtspRecords();

    std::vector<RefPtr<IVMSDataCHN>> m_removedChannels;
};
