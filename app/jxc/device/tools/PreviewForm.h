#pragma once

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXChannelsName.h"
#include "Plimsa/FrameLessDialog.h"

#include <QPointer>

#include <functional>
#include <memory>

class IJXCallback;
class IVMSDataPanelGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct PreviewDeviceCheck;

namespace ZODUD {
class BusyLoading;
class VideoDisplayPanel;
class VideoGrid;
} // namespace ZODUD

// Plays the live video of one device channel: lists the device's channels, lets the operator choose the
// channel and main or sub stream, checks the device on a worker (channel names, stream key) and plays the
// stream in a one-window video panel. When the device refuses the credentials, user name and password
// boxes and a log-in button appear.
class PreviewForm : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWaitChannelsMs = 30000;
    static constexpr int kStreamLoginFailed = 4101;
    static constexpr int kTimeoutCode = -2;

    explicit PreviewForm(QWidget* parent = nullptr);
    ~PreviewForm() override;

    // Device (257) or LAN search answer (259): 0, or -1 when nothing can be shown.
    int SetPreviewData(IVMSData* record, bool keepSameDevice = false, bool quietCombo = false);
    uint32_t GetDeviceID() const { return m_deviceId; }
    void SetChannelIndex(int index) { m_presetChannel = index; }
    void UseSubStream();
    // One fixed group item (the e-map's windows): sub stream, no channel list, the caller's title kept.
    void SetSingleItemMode();
    // Closed by the operator (OnClose) and not shown since.
    bool IsClosed() const { return m_closed; }
    // 1 main, 2 sub, negative for the radio choice. 0 when a view is being opened, else -1.
    int StartView(int stream = -1);
    void StopView(bool flag);
    void SwitchStream(int stream);
    void ShowLogin(bool show);
    int CurrentStream() const;

    // The settings were saved (kind of the page): for the video settings (3) every video window of the
    // panel takes the display scale, smart overlay and play mode. 0, or -1 without a panel.
    int OnVideoSettingsChanged(int kind);

    // Worker task of StartView: runs the PreviewDeviceCheck it is given and touches nothing of the form.
    Q_INVOKABLE int OnDeviceOpen(void* check);

    ZODUD::VideoGrid* VideoWindow() const;
    QComboBox* ChannelBox() const { return m_comboBoxChannel; }
    QRadioButton* MainStreamButton() const { return m_radiobuttonMainStream; }
    QRadioButton* SubStreamButton() const { return m_radiobuttonSubStream; }
    QString StreamAddress() const { return m_streamAddress; }
    // Window 0's grid record (null before the first view).
    IVMSDataPanelGrid* WindowGrid() const { return m_windowGrid.get(); }
    int RunningStream() const { return m_stream; }

signals:
    int ShowNotifyWindow(int err);
    void UpdateDevPwd(uint id, IVMSDataDEV* data);
    void ShowDevChannels(int err);
    void SignalDeviceKeyChanged(uint devid);
    void SignalSubDevChanged(uint devid);

public slots:
    void OnClose() override;
    void OnRadioButtonClicked();
    void OnRadioButton2Clicked();
    void OnBtnLoginClicked();
    int OnShowNotifyWindow(int err);
    int OncurrentIndexChanged(int index);
    void OnShowDevChannels(int err);
    void OnDeviceKeyChanged(uint devid);
    void OnSubDevChanged(uint devid);

public:
    // Result of the device check on the GUI thread: plays the stream or shows the log-in and the reason.
    void OnDeviceOpenReturn(int code);
    // Told the code each time OnDeviceOpenReturn has handled a check.
    using OpenObserver = std::function<void(int code)>;
    void SetOpenObserver(OpenObserver observer) { m_openObserver = std::move(observer); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void OnDelayLoading() override;

private:
    void BuildForm();
    void ResetRecord();
    void LoadDevice(IVMSDataDEV* device);
    void LoadSearchAnswer(IVMSData* record);
    // A group's video item: its device's channels with the item's chosen and fixed.
    void LoadGroupItem(IVMSData* record, bool quietCombo);
    void StartSpinner();
    void StopSpinner();
    // The channel number of a channel box entry.
    int EntryChannelNumber(int position) const;
    QString StreamUser() const;
    QString StreamPassword() const;
    // GUI thread: takes in what the worker of the current view found.
    void ApplyCheck(const std::shared_ptr<PreviewDeviceCheck>& check);
    // Sets window 0's grid record on the window.
    void ShowWindowGrid();

    RefPtr<IJXCallback> m_settingsCallback;
    RefPtr<IVMSDataPanelGrid> m_windowGrid;
    RefPtr<IVMSData> m_record;
    RefPtr<IVMSDataDEV> m_device; // device of the record (a copy updated with the worker's findings)
    QString m_titleBase;
    QString m_user;
    QString m_pwd;
    uint32_t m_pendingSearchId = 0;
    int m_channelPos = -1;
    int m_stream = -1;
    bool m_cloudLogin = false;
    uint32_t m_deviceId = 0;
    int m_presetChannel = 0;
    QString m_deviceUrl;                         // with user information, for the worker's copy
    std::shared_ptr<PreviewDeviceCheck> m_check; // the worker's of the current view, until it answers
    QString m_accessKey;
    QString m_defaultKey; // the installation's, read on the GUI thread
    QString m_streamAddress;
    bool m_filling = false;
    QPointer<ZODUD::BusyLoading> m_spinner;
    int m_waitTimer = 0;
    std::unique_ptr<CJXChannelsName> m_channelNames;
    bool m_keepTitle = false;
    bool m_closed = false;
    bool m_loaded = false;          // the first opening's delayed loading ran
    bool m_startAfterCheck = false; // a view asked for while an earlier check held the window

    ZODUD::VideoDisplayPanel* m_panel = nullptr;
    QLabel* m_labelUserName = nullptr;
    QLineEdit* m_lineEditUserName = nullptr;
    QLabel* m_labelPassword = nullptr;
    QLineEdit* m_lineEditPassword = nullptr;
    QPushButton* m_btnLogin = nullptr;
    QWidget* m_widgetView = nullptr;
    QRadioButton* m_radiobuttonMainStream = nullptr;
    QRadioButton* m_radiobuttonSubStream = nullptr;
    QComboBox* m_comboBoxChannel = nullptr;
    QLabel* m_labelTips = nullptr;
    OpenObserver m_openObserver;
};
