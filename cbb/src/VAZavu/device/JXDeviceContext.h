#pragma once

#include "ZOZizIRI/CgiClient.h"

#include <QByteArray>
#include <QMap>
#include <QUrl>

#include <cstdint>
#include <memory>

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
    // Moves or stops the pan-tilt head of a channel (from 0).
    int PtzControl(int command, int channel, int speed1, int speed2, bool stop);
    void StopUpgrade();

    CgiClient client;
    QUrl uploadUrl;
    QByteArray accessKey;
    QMap<QByteArray, QByteArray> info;
    QByteArray lastError;
    std::unique_ptr<LocalUpgradeJob> upgrade;

private:
    int Call(const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs);
    int StartUpgrade(CJXConfigBase* input);
};
