#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QList>
#include <QString>

#include <vector>

class IVMSDataDEV;
class JXCUpdaterManager;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// Firmware upgrade of the devices selected on the device page: from a file on this computer (every
// device) or from the cloud (one device). Hands one upgrade per device to the page's upgrade manager and
// closes; while open, its progress bar follows the manager's progress.
class UpgradeDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kPathBufferBytes = 1024;

    UpgradeDialog(JXCUpdaterManager* manager, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    // Drop the devices held before, keep these (one reference each) and rebuild the content.
    void SetDevices(const QList<IVMSDataDEV*>& devices);
    void SetDevice(IVMSDataDEV* device);

    int DeviceCount() const { return static_cast<int>(m_devices.size()); }
    // The version the last cloud query found; empty when none was read.
    QString CloudVersion() const { return m_cloudVersion; }

public slots:
    void on_tabWidget_currentChanged(int index);
    void OnSelectRom();
    void OnDeviceUpgrading();
    void OnUpgrade();
    void OnCancel() override;
    void OnVersionRefresh();
    void OnClose() override;
    void OnDelayLoading() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void ReleaseDevices();
    void Refresh();
    static bool IsUpgrading(const IVMSDataDEV* device);
    // The cloud query, on the busy runner: 0 (and the version), or the code of the failed open or control.
    static int QueryCloudVersion(IVMSDataDEV* device, QString* version);
    void OnCloudVersionReturn(int code);

    QWidget* m_localPage = nullptr;
    QWidget* m_cloudPage = nullptr;
    QLabel* m_lblCurrentVerTip = nullptr;
    QLabel* m_lblCurrentVer = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QLineEdit* m_edtUPgradeRom = nullptr;
    QPushButton* m_btnSelectRom = nullptr;
    QLabel* m_lblCloudVer = nullptr;
    QPushButton* m_btnCloudRefresh = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_btnUpgrade = nullptr;
    QPushButton* m_btnCancel = nullptr;

    std::vector<IVMSDataDEV*> m_devices;
    JXCUpdaterManager* m_manager;
    // Written by the cloud query's worker, read after its answer.
    QString m_queriedVersion;
    QString m_cloudVersion;
    bool m_querying = false;
};
