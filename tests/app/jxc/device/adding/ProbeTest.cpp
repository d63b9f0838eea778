/*
 * Checks device discovery at the level of its messages: reading ONVIF answers, building requests,
 * reading Tovi answers, and starting and stopping a probe. The ONVIF documents come straight from
 * OnvifProbeMatches(), so no socket takes part in those cases. Tovi answers are made by changing
 * bytes of a freshly built request and appending JSON. The last test runs a JXDeviceProbe and
 * watches its callback.
 */
#include "OnvifFake.h"

#include "VAZavu/JXDeviceProbe.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// The ID of the probe being answered; a document is accepted only when its RelatesTo carries the
// same one.
const QString kId = QStringLiteral("urn:uuid:6a1c2b3d-0000-4000-8000-00000000beef");

struct OnvifCase
{
    const char* what;
    QByteArray document;
    QString messageId;
    // The expected return value: the number of devices found, 0 for a proper answer without a
    // usable address, and -1 for a refused document. The fields below describe the first device
    // and are not compared when there is none.
    int count;
    QString ip;
    uint16_t port;
    QString name;
    QString model;
    QString mac;
};
} // namespace

TEST(OnvifAnswer, ParsesProbeMatchesOfItsOwnProbeOnly)
{
    const OnvifMatch camera{
        QStringLiteral("1234-abcd"),
        QStringLiteral("http://cam.local/onvif/device_service http://127.0.0.1:8899/onvif/device_service"),
        QStringLiteral("onvif://www.onvif.org/name/Front%20door onvif://www.onvif.org/hardware/"
                       "IPC-200 onvif://www.onvif.org/MAC/00:1a:2b:3c:4d:5f")};
    // No port is written, so the https default of 443 is expected. Without scopes the name, model
    // and MAC stay empty.
    const OnvifMatch tls{QStringLiteral("5678"), QStringLiteral("https://127.0.0.1/onvif/device_service"),
                         QString()};
    // Its only address is a host name, which gives a count of 0 and not an error.
    const OnvifMatch named{QStringLiteral("9"), QStringLiteral("http://camera.example/onvif"), QString()};
    const std::vector<OnvifCase> cases = {
        {"one camera", OnvifProbeMatches(kId, {camera}), kId, 1, QStringLiteral("127.0.0.1"), 8899,
         QStringLiteral("Front door"), QStringLiteral("IPC-200"), QStringLiteral("00:1A:2B:3C:4D:5F")},
        {"https without port", OnvifProbeMatches(kId, {tls}), kId, 1, QStringLiteral("127.0.0.1"), 443,
         QString(), QString(), QString()},
        {"two matches", OnvifProbeMatches(kId, {camera, tls}), kId, 2, QStringLiteral("127.0.0.1"), 8899,
         QStringLiteral("Front door"), QStringLiteral("IPC-200"), QStringLiteral("00:1A:2B:3C:4D:5F")},
        {"host name only", OnvifProbeMatches(kId, {named}), kId, 0, QString(), 0, QString(), QString(),
         QString()},
        {"answer to another probe", OnvifProbeMatches(QStringLiteral("urn:uuid:other"), {camera}), kId, -1,
         QString(), 0, QString(), QString(), QString()},
        {"not xml", QByteArray("MIRZON.CFG.V3 garbage"), kId, -1, QString(), 0, QString(), QString(),
         QString()},
        {"cut short", OnvifProbeMatches(kId, {camera}).left(300), kId, -1, QString(), 0, QString(), QString(),
         QString()},
        {"document type", QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>"),
         kId, -1, QString(), 0, QString(), QString(), QString()},
    };
    for (const OnvifCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<JXProbeAnswer> answers;
        EXPECT_EQ(JXProbeParseOnvif(test.document, test.messageId, answers), test.count);
        // The maximum turns -1 into 0, so a refused document must leave the list empty as well.
        ASSERT_EQ(static_cast<int>(answers.size()), std::max(test.count, 0));
        if (answers.empty())
            continue;
        const JXProbeAnswer& first = answers.front();
        EXPECT_EQ(first.protocol, QStringLiteral("onvif"));
        EXPECT_EQ(first.ip, test.ip);
        EXPECT_EQ(first.port, test.port);
        // For ONVIF the one port found is reported in both fields.
        EXPECT_EQ(first.onvifPort, test.port);
        EXPECT_EQ(first.name, test.name);
        EXPECT_EQ(first.model, test.model);
        EXPECT_EQ(first.mac, test.mac);
    }
}

TEST(OnvifAnswer, ProbeCarriesItsMessageId)
{
    const QByteArray probe = JXProbeBuildOnvif(kId);
    EXPECT_TRUE(probe.contains(kId.toUtf8()));
    EXPECT_TRUE(probe.contains("NetworkVideoTransmitter"));
}

TEST(ToviAnswer, ParsesOnlyProbeAnswers)
{
    const QByteArray request = JXProbeBuildTovi();
    // The request is a bare header of 29 bytes. The byte positions changed below lie inside it,
    // and an answer's JSON follows directly after it.
    ASSERT_EQ(request.size(), 29);
    JXProbeAnswer answer;
    EXPECT_FALSE(JXProbeParseTovi(request, answer)); // a request, not an answer

    QByteArray reply = request;
    // Byte 15 is what separates an answer from a request here; the rest of the header stays as
    // built.
    reply[15] = 1;
    QJsonObject json{{QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                     {QStringLiteral("port"), 8080},
                     {QStringLiteral("tlsport"), 8443},
                     {QStringLiteral("httpport"), 8080},
                     {QStringLiteral("type"), 1},
                     {QStringLiteral("model"), QStringLiteral("NVR-8")},
                     {QStringLiteral("mac"), QStringLiteral("00:1a:2b:3c:4d:60")},
                     {QStringLiteral("dhcp"), 2},
                     {QStringLiteral("mask"), QStringLiteral("255.0.0.0")},
                     {QStringLiteral("gateway"), QStringLiteral("not an address")}};
    // The MAC comes back in upper case, and a gateway that is no address comes back empty without
    // the whole answer being refused.
    ASSERT_TRUE(JXProbeParseTovi(reply + QJsonDocument(json).toJson(QJsonDocument::Compact), answer));
    EXPECT_EQ(answer.protocol, QStringLiteral("tovi"));
    EXPECT_EQ(answer.ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(answer.port, 8080);
    EXPECT_EQ(answer.tlsPort, 8443);
    EXPECT_EQ(answer.type, 1);
    EXPECT_EQ(answer.model, QStringLiteral("NVR-8"));
    EXPECT_EQ(answer.mac, QStringLiteral("00:1A:2B:3C:4D:60"));
    EXPECT_EQ(answer.dhcp, 2);
    EXPECT_EQ(answer.mask, QStringLiteral("255.0.0.0"));
    EXPECT_TRUE(answer.gateway.isEmpty());

    EXPECT_TRUE(answer.activated); // not reported: an older device that has its password

    // A device still without its first password says so; anything else counts as activated.
    const struct
    {
        // Only 0 and false mean not activated. Null is treated like a missing key and counts as
        // activated.
        QJsonValue value;
        bool activated;
    } activation[] = {{1, true}, {0, false}, {true, true}, {false, false}, {QJsonValue::Null, true}};
    for (const auto& item : activation) {
        QJsonObject withFlag = json;
        withFlag.insert(QStringLiteral("activated"), item.value);
        // The same answer object is reused while the expected value alternates, so the parser has
        // to set the flag on each call and may not leave the previous result standing.
        ASSERT_TRUE(JXProbeParseTovi(reply + QJsonDocument(withFlag).toJson(QJsonDocument::Compact), answer));
        EXPECT_EQ(answer.activated, item.activated) << item.value.toVariant().toString().toStdString();
    }

    // The header is a proper answer, so the broken JSON alone must be enough for a refusal.
    EXPECT_FALSE(JXProbeParseTovi(reply + "{not json", answer));
    // The body is well-formed JSON here and below, so its syntax is not the cause of the refusal.
    QByteArray wrongMagic = reply + "{}";
    wrongMagic[0] = 'X';
    EXPECT_FALSE(JXProbeParseTovi(wrongMagic, answer));
    QByteArray modifyReply = reply + "{}";
    modifyReply[25] = 0x01; // function 0x80000001, re-addressing
    // The number is stored low byte first, so byte 25 is its lowest byte and byte 28 its highest.
    modifyReply[28] = static_cast<char>(0x80);
    EXPECT_FALSE(JXProbeParseTovi(modifyReply, answer));
}

TEST(DeviceProbe, RefusesUnknownProtocolsAndReportsTheEndWhenStopped)
{
    JXProbeOptions options;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.interfaceBroadcasts = false;
    options.toviTargets.clear();
    options.onvifTargets.clear();
    // Far longer than the test runs, so the end that is counted comes from Stop() and not from the
    // time running out.
    options.durationMs = 60000;
    JXDeviceProbe probe(options);
    // Atomic, so the count stays correct even if the callback runs on another thread.
    std::atomic<int> ends{0};
    auto report = [&ends](const JXProbeAnswer* answer) {
        // A null answer marks the end of the search; found devices are not counted.
        if (!answer)
            ++ends;
    };
    EXPECT_NE(probe.Start({QStringLiteral("gopher")}, report), 0);
    EXPECT_NE(probe.Start({QStringLiteral("tovi")}, nullptr), 0);
    // Protocol names are accepted in upper case too.
    ASSERT_EQ(probe.Start({QStringLiteral("TOVI")}, report), 0);
    probe.Stop();
    // Checked right after Stop() without waiting, so the end must be reported before Stop()
    // returns. A count of one also shows that the refused start with this callback reported no
    // end.
    EXPECT_EQ(ends.load(), 1);
}
