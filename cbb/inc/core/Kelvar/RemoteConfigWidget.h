#pragma once

#include "Kelvar/RemoteConfigData.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// The configuration pages of the open device: network, time, channel names and image. Save writes the
// page in front through the session on a worker; the answer comes back on the GUI thread.
class RemoteConfigWidget : public QWidget
{
    Q_OBJECT
public:
    enum Page { PageNetwork = 0, PageTime = 1, PageChannels = 2, PageImage = 3 };

    explicit RemoteConfigWidget(QWidget* parent = nullptr);

    void ShowData(const RemoteConfigData& data);
    void Clear();
    // Writes the page in front; false when a save is already running or a value is refused at once.
    bool SaveCurrentPage();
    bool IsSaving() const { return m_saving; }
    QString StatusText() const;

signals:
    // A change made the device restart.
    void configReboot();
    // A save ended (0 or the code).
    void saved(int page, int result);

private:
    void BuildNetworkPage(QTabWidget* tabs);
    void BuildTimePage(QTabWidget* tabs);
    void BuildChannelsPage(QTabWidget* tabs);
    void BuildImagePage(QTabWidget* tabs);
    void ShowImage(int position);
    void KeepImage();
    void RunSave(int page, std::function<int()> task);
    void OnSaved(int page, int result);
    void SetStatus(const QString& text, bool failure);

    RemoteConfigData m_data;
    bool m_saving = false;
    int m_imagePosition = -1;

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QLineEdit* m_dns1 = nullptr;
    QLineEdit* m_dns2 = nullptr;
    QLineEdit* m_mac = nullptr;
    QCheckBox* m_dhcp = nullptr;
    QLabel* m_deviceName = nullptr;
    QDateTimeEdit* m_time = nullptr;
    QSpinBox* m_timezone = nullptr;
    QPushButton* m_syncTime = nullptr;
    QTableWidget* m_channels = nullptr;
    QComboBox* m_imageChannel = nullptr;
    QSpinBox* m_imageValues[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* m_save = nullptr;
    QLabel* m_status = nullptr;
};
