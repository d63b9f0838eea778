#pragma once

#include "ZOZizIRI/CgiClient.h"

#include <QByteArray>
#include <QMap>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CJXConfigBase;
class LocalUpgradeJob;

// One open device: its CGI client, what the log-in told about it, and a running local upgrade.
struct JXDeviceContext
{
    JXDeviceContext();
    ~JXDeviceContext();

    // 0 or a code of VAZavuError.h.
    int Open(const QByteArray& url, const char* accessKey);
    int IoControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs);
    // One PTZ command or its stop to a channel (from 0).
    int PtzControl(int command, int channel, int64_t param1, int64_t param2, int64_t param3, bool stop);
    void StopUpgrade();
    // Observers of the connection's state (JXDeviceAttachStatus); any thread.
    bool AttachStatus(void* object, void (*callback)(void*, int));
    bool DetachStatus(void* object, void (*callback)(void*, int));

    CgiClient client;
    QUrl uploadUrl;
    QByteArray accessKey;
    QMap<QByteArray, QByteArray> info;
    QByteArray lastError;
    std::unique_ptr<LocalUpgradeJob> upgrade;

private:
    struct StatusObserver
    {
        void* object;
        void (*callback)(void*, int);
    };
    int Call(const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs);
    // Tells the observers when a call's result changes whether the device answers.
    void ReportReach(int result);

    std::mutex m_statusMutex;
    std::vector<StatusObserver> m_observers;
    bool m_reachable = true;
    // Record file locks (JXDeviceRecordLock.cpp).
    int RecordLockControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs);
    // Recording search of an ONVIF recorder (JXDeviceOnvifSearch.cpp).
    int OnvifRecordSearch(CJXConfigBase* record, int timeoutMs);
    int StartUpgrade(CJXConfigBase* input);
    // The PTZ control codes (JXDevicePtzControl.cpp); VAZAVU_ERR_UNSUPPORTED for any other code.
    int PtzIoControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs);
};
