#pragma once

#include "device/tools/DeviceTunnel.h"

#include "JXConfig/CJXChannelsName.h"

#include <QString>

#include <memory>

// What the live preview asks a device before its stream opens: the channel names, and for a device
// without a stream key the key and the CGI address it answers on. An ONVIF device is asked through its
// media profiles instead: the stream address of the channel's profile. The GUI thread fills the inputs, the
// worker runs Run on its own copy and the GUI thread reads the outputs once the worker has answered; the
// worker touches nothing else.
struct PreviewDeviceCheck
{
    // Inputs.
    QString protocol;
    bool cloudLogin = false;
    CloudTunnelTarget tunnel; // a cloud device: it logs in through its tunnel
    QString user;             // for the log-in through the tunnel
    QString password;
    QString deviceUrl; // with user information
    QString accessKey;
    QString defaultKey; // the installation's, used when the device gives none
    QString host;       // the device's address, for its CGI address
    bool wantNames = true;
    int channel = 1; // from 1
    int stream = 1;  // 1 main, 2 sub

    // Outputs.
    std::unique_ptr<CJXChannelsName> names;
    bool keyFetched = false;
    QString key;
    QString cgiUrl;         // without user information
    QString onvifStreamUrl; // an ONVIF device's stream of the channel, without user information

    // A tunnel to the cloud device that cannot be made within kTunnelTimeoutMs: the time-out it is (-1 would
    // tell a wrong user name or password that nobody typed).
    static constexpr int kErrTunnel = -2;
    static constexpr int kTunnelTimeoutMs = 8000;

    // Worker thread: 0, or the device's code when it cannot be opened.
    int Run();

private:
    void FetchStreamKey(QString cgiText);
    int RunOnvif();
};
