#pragma once

#include "device/adding/AddDeviceWidgetBase.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QMap>

class IVMSData;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class autoFitLabel;
class autoFitPushButton;

// The modal dialog that adds devices and event servers to the local server and edits stored ones; one
// form per way of adding, chosen by the mode.
class AddDeviceDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 480;
    static constexpr int kWideWidth = 986;
    static constexpr int kIpHeight = 610;
    static constexpr int kReloginHeight = 300;

    // data: a device record, an IVMSArray of device records, or null; the dialog keeps its own copy.
    AddDeviceDialog(QWidget* parent, int mode, IVMSData* data, int reloginForm);
    ~AddDeviceDialog() override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    AddDeviceWidgetBase* GetCurrentForm() const { return m_current; }
    // The form of a mode (null for a mode without one).
    AddDeviceWidgetBase* GetForm(int mode);
    QPushButton* GetAddButton() const { return btnAdd; }
    QPushButton* GetNextButton() const;
    QRadioButton* GetModeIPButton() const { return m_RdoModeIP; }
    QRadioButton* GetModeCloudIdButton() const { return m_RdoModeCloudId; }
    QRadioButton* GetModeFileButton() const { return m_RdoModelImport; }

    // How new records reach the server (JXCCreateData unless replaced, as tests do to get refusals the
    // embedded server never gives).
    using CreateFunction = int (*)(JXCServer* server, uint32_t table, IVMSData* data);
    static void SetCreateFunction(CreateFunction create);

    // The notice of a failure code (title "K2356_Fail").
    static void ShowAddError(int code);
    static QString ErrorText(int code);

signals:
    void SignalDataReady();

public slots:
    void OnModelIP(bool checked);
    void OnModeFile(bool checked);
    void OnModeCloud(bool checked);
    void OnModeCloudId(bool checked);
    void OnContinueAdd();
    void OnAddDevice();
    void OnConfirm() override;
    void OnCancel() override;
    void OnContinueAddLast();
    void showRtspWidget(bool show);

private:
    void BuildForm();
    void BuildForms();
    int AddDevices();
    int UpdateDevice();
    void ConfirmSearch();
    void ImportFile();
    void ApplyModeSize();

    QHBoxLayout* m_hostLayout = nullptr;
    AddDeviceWidgetBase* m_current = nullptr;
    QMap<int, AddDeviceWidgetBase*> m_forms;
    int m_mode = 0;
    int m_initMode = 0; // the mode the dialog was opened in; every form is initialised with it
    RefPtr<IVMSData> m_data;
    int m_reloginForm = 0;

    autoFitLabel* lblAddModel = nullptr;
    QRadioButton* m_RdoModeIP = nullptr;
    QRadioButton* m_RdoModeCloudId = nullptr;
    QRadioButton* m_RdoModeCloud = nullptr;
    QRadioButton* m_RdoModelImport = nullptr;
    QFrame* frmSubWidget = nullptr;
    autoFitPushButton* btnNext = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;
};
