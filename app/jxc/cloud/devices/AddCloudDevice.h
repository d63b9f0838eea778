#pragma once

#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IVMSDataDEV;
class VMSCloudConfig;
struct JXCServer;

namespace Ui {
class AddCloudDeviceClass;
}

// Puts a cloud device into a cloud account and into the client's device list, or renames one. With a
// preset account the device is bound to it (verification code or the device's account) and, while
// "add to the manager" stays checked, added to the account's devices; with a preset device only its name
// changes; without a preset account the operator picks an account or the log-in-free entry, and a device
// added log-in free (or of platform 1) goes straight into the device list. GetResult is 0 after a
// successful add or edit.
class AddCloudDevice : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddCloudDevice(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~AddCloudDevice() override;

    void SetData(IVMSDataCloud* account, IVMSDataCloudDev* device);
    int GetResult() const { return m_result; }
    // Whether a cloud call is running (its answer not in yet).
    bool IsWaiting() const { return m_waiting; }

public slots:
    void OnTextChanged(const QString& text);
    void OnMethodIndexChanged(int index);
    void OnAccountIndexChanged(int index);
    void OnAddDevice();
    void OnContinueClick();
    void OnConfirmClick();
    void OnCancelClick();
    void OnConfirm() override;

private:
    void InitAddForm();
    void SetTexts();
    void LoadAccounts();
    JXCServer* Server() const;
    RefPtr<VMSCloudConfig> GetConfigForCloudId(bool um) const;
    bool CheckInput();
    bool IsDirectAdd() const;
    IVMSDataCloud* GetSelectedAccount() const;
    // An add: close afterwards (the add button) or empty the edits for the next one (continue).
    void Add(bool keepOpen);
    void BindToAccount(bool keepOpen);
    int AddToDeviceList();
    void Finish(int result, bool keepOpen);
    void ShowAddError(int code);
    RefPtr<IVMSDataDEV> BindRecord(IVMSDataCloud* account) const;

    std::unique_ptr<Ui::AddCloudDeviceClass> m_ui;
    RefPtr<IVMSDataCloud> m_account;
    RefPtr<IVMSDataCloudDev> m_device;
    RefPtr<IVMSList> m_accounts;
    int m_result = -1;
    bool m_loginFree = false;
    bool m_waiting = false;
    JXCServer* m_server;
};
