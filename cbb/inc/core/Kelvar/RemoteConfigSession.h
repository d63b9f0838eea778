#pragma once

#include "Kelvar/Kelvar.h"
#include "Kelvar/RemoteConfigData.h"

#include <QString>

#include <mutex>

// The process-wide session with the device being configured: its CGI address and its settings as last
// read. Loading and saving block up to the CGI time-out per command and run on workers; the rest is
// quick and safe from any thread.
class RemoteConfigSession
{
public:
    static RemoteConfigSession& Instance();

    void SetCallback(RemoteConfigEventCallbackFn callback, void* user);
    // Reads every setting and reports the load event; 0 or the first failing code.
    int Load(const RemoteConfigDeviceInfo& info);
    void Close();
    bool IsOpen() const;
    RemoteConfigData Snapshot() const;

    // Write one page's settings; 0 or a code. The network change is committed (the device restarts).
    int SaveNetwork(const CJXNetCfg& net);
    int SaveTime(const QDateTime& deviceTime, int timezoneMinutes);
    int SaveChannelNames(const QStringList& names);
    int SaveImages(const std::vector<RemoteConfigImage>& images);

    // Checks of the values before they go to the device.
    static bool IsValidChannelName(const QString& name);
    static bool IsValidImage(const RemoteConfigImage& image);

private:
    RemoteConfigSession() = default;
    int ReadAll(const QString& cgiUrl, RemoteConfigData& data) const;
    QString CgiUrl() const;
    void Report(int value);

    mutable std::mutex m_mutex;
    bool m_open = false;
    QString m_cgiUrl;
    RemoteConfigData m_data;
    RemoteConfigEventCallbackFn m_callback = nullptr;
    void* m_user = nullptr;
};
