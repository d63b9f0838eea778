#pragma once

#include "device/tools/CheckSharedDeviceAccess.h"

#include "base/JXCDispatcher.h"

#include "JXBase/CJXThread.h"
#include "Kelvar/Kelvar.h"
#include "Plimsa/FrameLessDialog.h"

#include <QPointer>
#include <QString>

#include <atomic>

class QLabel;

namespace ZODUD {
class BusyLoading;
}

// The notice a configuration shows while its device's connection is being restored: one word-wrapped
// label, 440 x 180, titled "K4603_LbInfo".
class ZodudDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 180;

    explicit ZodudDialog(QWidget* parent = nullptr);
    void SetMessage(const QString& text);
    QString Message() const;

private:
    QLabel* m_label;
};

// Host of the remote configuration of one device: checks the device, lets the worker check a shared
// device's share and the configuration library load its settings while a spinner covers the dialog, shows the
// pages, and ends the library's session when the operator closes it. One configuration exists in the process
// at a time; the configuration widget is created once and moved from dialog to dialog.
//
// An opener checks its own rights, then: CanOpen(id); construct with the page as parent; OpenDevice(id);
// on true exec(2) and CloseRemoteDevice() afterwards (Run does these steps).
class RemoteConfigurationDialog : public ZODUD::FrameLessDialog, public JXCDispatcher, public CJXThread
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1412;
    static constexpr int kShareOperation = 2;

    explicit RemoteConfigurationDialog(QWidget* parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowCloseButtonHint |
                                                               Qt::WindowMaximizeButtonHint);
    ~RemoteConfigurationDialog() override;

    // GUI thread. True when a configuration may start; otherwise shows the one loading for this device
    // again, or tells which device's configuration is loading.
    static bool CanOpen(int deviceId);
    // knownOnline: the online value the opener knows (the device page's row, which the status records
    // keep; the stored record holds none); -1 takes the record's.
    bool OpenDevice(int deviceId, int knownOnline = -1);
    void CloseRemoteDevice();
    // Ends everything (the device page closes): the session dialog, the library's device, the widget.
    static void DestroyAll();
    // The opener's steps after its own checks; the dialog's result, or -1 when it was not shown.
    static int Run(QWidget* page, int deviceId, int knownOnline = -1);

    // State of the process-wide session, for the device page and tests.
    static bool IsIdle();
    static int SessionDevice();
    static RemoteConfigurationDialog* SessionDialog();
    static QWidget* ConfigWidget();

    // The two events that show and hide the reconnect notice (a part that learns of a lost and restored
    // device connection during the configuration posts them to the dialog).
    int ReconnectShownType() const { return m_reconnectShown; }
    int ReconnectHiddenType() const { return m_reconnectHidden; }
    ZodudDialog* ReconnectNotice() const { return m_reconnectNotice; }
    // Application events reach the host; it takes no action on them.
    int OnAppEvent(VMSAppEvent* event) override;

    int GetDeviceId() const { return m_deviceId; }
    const RemoteConfigDeviceInfo& GetDeviceInfo() const { return m_info; }
    // The record's fields from the device's addresses, key and kind (zeroed first, strings cut to fit).
    static void FillDeviceInfo(RemoteConfigDeviceInfo& info, const QString& deviceUrl, const QString& cgiUrl,
                               const QString& accessKey, bool iot);

signals:
    void LoadWidget(int result);

public slots:
    void OnLoadWidget(int result);
    void OnDelDialog();
    void OnConfigReboot();

protected:
    bool event(QEvent* event) override;
    int OnThreadRun() override;
    void OnThreadClose() override;

private:
    static int RemoteConfigEventCallback(void* user, int event, int value);
    void Refuse();
    void Detach();
    // GUI thread, once the worker's body has returned.
    void OnWorkerEnded();
    // The session a detached dialog's worker kept busy is free again.
    void ReleaseLingering();

    int m_deviceId = 0;
    int m_reconnectShown = 0;
    int m_reconnectHidden = 0;
    ZodudDialog* m_reconnectNotice = nullptr;
    ZODUD::BusyLoading* m_busy = nullptr;
    RemoteConfigDeviceInfo m_info;
    QString m_protocol;
    bool m_supportsOnvif = false;
    bool m_loaded = false;
    bool m_closeRequested = false;
    // A shared device: the worker checks the share first; a refusal's code is set before it reports.
    bool m_shareCheck = false;
    SharedDeviceTarget m_shareTarget;
    QString m_shareUser;
    QString m_sharePassword;
    std::atomic<int> m_shareCode{0};
    // GUI thread: the worker runs; the dialog was torn down while it ran and goes once it ends.
    bool m_working = false;
    bool m_detached = false;
};
