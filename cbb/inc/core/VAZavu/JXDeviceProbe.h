#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One device that answered the LAN probe, as the device told it.
struct JXProbeAnswer
{
    QString protocol; // "tovi" or "onvif"
    QString ip;
    uint16_t port = 0;
    uint16_t tlsPort = 0;
    uint16_t httpPort = 0;
    uint16_t onvifPort = 0;
    QString mask;
    QString gateway;
    QString dns1;
    QString dns2;
    int dhcp = 0; // 0 not reported, 1 on, 2 off
    int type = 0; // device type code (0 IPC, 1 NVR, 3 IoT ...)
    QString name;
    QString model;
    QString version;
    QString mac; // "00:1A:2B:3C:4D:5E"
    QString cloudId;
    QString guid;
    QString deviceUrl;
    int channels = 0;
    bool activated = true; // false only when the device says it has no password yet
    QString netCardIp;     // the local address the answer came in on
};

// Where and how long the probe asks. The defaults are the field's: the private probe goes to UDP 5000 of
// every local interface's broadcast address and of loopback (simulators on this machine), the ONVIF probe
// to the WS-Discovery group. Tests set loopback targets and ports of their own.
struct JXProbeOptions
{
    static constexpr uint16_t kToviPort = 5000;
    static constexpr uint16_t kOnvifPort = 3702;
    static constexpr int kDurationMs = 4000;

    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    bool interfaceBroadcasts = true;
    QList<QHostAddress> toviTargets = {QHostAddress(QHostAddress::LocalHost)};
    uint16_t toviPort = kToviPort;
    QList<QPair<QHostAddress, uint16_t>> onvifTargets = {
        {QHostAddress(QStringLiteral("239.255.255.250")), kOnvifPort}};
    int durationMs = kDurationMs;
};

// Wire forms of the two probes.
QByteArray JXProbeBuildTovi();
// false when the datagram is not a probe answer of the private protocol.
bool JXProbeParseTovi(const QByteArray& datagram, JXProbeAnswer& answer);
QByteArray JXProbeBuildOnvif(const QString& messageId);
// The ProbeMatch entries of a WS-Discovery answer to the probe messageId (an answer relating to another
// message is refused); the number found, or -1 for a malformed or unrelated document.
int JXProbeParseOnvif(const QByteArray& document, const QString& messageId, std::vector<JXProbeAnswer>& out);

// Runs LAN searches on a thread of its own. Each answer is reported as it comes, then a null answer when
// the search has ended. One search at a time: a new one ends the running one first.
class JXDeviceProbe
{
public:
    using Report = std::function<void(const JXProbeAnswer* answer)>;

    explicit JXDeviceProbe(JXProbeOptions options = JXProbeOptions());
    ~JXDeviceProbe();
    JXDeviceProbe(const JXDeviceProbe&) = delete;
    JXDeviceProbe& operator=(const JXDeviceProbe&) = delete;

    // protocols: "tovi" and/or "onvif" (others are ignored). VAZAVU_ERR_ARGUMENT when none is known.
    int Start(const QStringList& protocols, Report report);
    // Ends the running search and waits for its thread; the end is still reported.
    void Stop();

private:
    struct Run;
    JXProbeOptions m_options;
    std::unique_ptr<Run> m_run;
};
