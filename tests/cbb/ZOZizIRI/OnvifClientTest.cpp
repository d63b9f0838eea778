// What the ONVIF client reads from a device's answers: only the parts of a profile that name it and its
// video source count, whatever else the profile carries; a fault or a broken document is no answer; where
// its services are and its clock; an RTSP server's answer to the status probe.
#include "ZOZizIRI/OnvifClient.h"
#include "ZOZizIRI/RtspProbe.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
const QByteArray kProfiles = R"(<?xml version="1.0"?>
<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" xmlns:trt="http://www.onvif.org/ver10/media/wsdl"
            xmlns:tt="http://www.onvif.org/ver10/schema"><s:Body><trt:GetProfilesResponse>
  <trt:Profiles token="main1" fixed="true"><tt:Name>Main</tt:Name>
    <tt:VideoSourceConfiguration token="vsc1"><tt:Name>Door &amp; yard</tt:Name><tt:UseCount>2</tt:UseCount>
      <tt:SourceToken>src1</tt:SourceToken><tt:Bounds x="0" y="0" width="1920" height="1080"/>
    </tt:VideoSourceConfiguration>
    <tt:VideoEncoderConfiguration token="enc1"><tt:Name>Encoder one</tt:Name></tt:VideoEncoderConfiguration>
    <tt:PTZConfiguration token="ptz"><tt:Name>PTZ</tt:Name><tt:NodeToken>n</tt:NodeToken></tt:PTZConfiguration>
  </trt:Profiles>
  <trt:Profiles token="audio-only"><tt:Name>Audio</tt:Name></trt:Profiles>
  <trt:Profiles><tt:Name>No token</tt:Name></trt:Profiles>
</trt:GetProfilesResponse></s:Body></s:Envelope>)";
} // namespace

TEST(OnvifClientRead, ProfilesKeepTheirNameAndVideoSourceOnly)
{
    QList<OnvifProfile> profiles;
    ASSERT_TRUE(OnvifClient::ReadProfiles(kProfiles, &profiles));
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_EQ(profiles[0].token, QStringLiteral("main1"));
    EXPECT_EQ(profiles[0].name, QStringLiteral("Main"));
    EXPECT_EQ(profiles[0].sourceName, QStringLiteral("Door & yard"));
    EXPECT_EQ(profiles[0].sourceToken, QStringLiteral("src1"));
    EXPECT_EQ(profiles[1].token, QStringLiteral("audio-only"));
    EXPECT_TRUE(profiles[1].sourceToken.isEmpty());
}

TEST(OnvifClientRead, AnswersThatAreNotTheAskedOnesAreRefused)
{
    const QByteArray fault = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body>
        <s:Fault><s:Reason><s:Text>no</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>)";
    const QByteArray broken = "<s:Envelope><s:Body><GetProfilesResponse><Profiles token=\"a\">";
    QList<OnvifProfile> profiles;
    OnvifDeviceInfo info;
    QString uri;
    for (const QByteArray& answer : {fault, broken}) {
        EXPECT_FALSE(OnvifClient::ReadProfiles(answer, &profiles));
        EXPECT_FALSE(OnvifClient::ReadDeviceInformation(answer, &info));
        EXPECT_FALSE(OnvifClient::ReadStreamUri(answer, &uri));
    }
    const QByteArray stream = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body>
        <GetStreamUriResponse><MediaUri><Uri> rtsp://10.0.0.5/live </Uri></MediaUri></GetStreamUriResponse>
        </s:Body></s:Envelope>)";
    ASSERT_TRUE(OnvifClient::ReadStreamUri(stream, &uri));
    EXPECT_EQ(uri, QStringLiteral("rtsp://10.0.0.5/live"));
}

TEST(OnvifClientRead, ServicesAndCapabilitiesNameTheMediaAndSearchServices)
{
    const QByteArray services = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"
        xmlns:tds="http://www.onvif.org/ver10/device/wsdl" xmlns:tt="http://www.onvif.org/ver10/schema"><s:Body>
        <tds:GetServicesResponse>
          <tds:Service><tds:Namespace>http://www.onvif.org/ver10/device/wsdl</tds:Namespace>
            <tds:XAddr>http://10.0.0.5/onvif/device_service</tds:XAddr>
            <tds:Version><tt:Major>2</tt:Major><tt:Minor>60</tt:Minor></tds:Version></tds:Service>
          <tds:Service><tds:Namespace>http://www.onvif.org/ver10/media/wsdl</tds:Namespace>
            <tds:XAddr>http://10.0.0.5/onvif/Media</tds:XAddr>
            <tds:Capabilities><XAddr>http://elsewhere/</XAddr></tds:Capabilities></tds:Service>
          <tds:Service><tds:Namespace>http://www.onvif.org/ver10/search/wsdl</tds:Namespace>
            <tds:XAddr>http://10.0.0.5/onvif/Search</tds:XAddr></tds:Service>
          <tds:Service><tds:Namespace>http://www.maker.example/private</tds:Namespace>
            <tds:XAddr>http://10.0.0.5/private</tds:XAddr></tds:Service>
        </tds:GetServicesResponse></s:Body></s:Envelope>)";
    OnvifServices named;
    ASSERT_TRUE(OnvifClient::ReadServices(services, &named));
    EXPECT_EQ(named.device, QStringLiteral("http://10.0.0.5/onvif/device_service"));
    EXPECT_EQ(named.media, QStringLiteral("http://10.0.0.5/onvif/Media"));
    EXPECT_EQ(named.search, QStringLiteral("http://10.0.0.5/onvif/Search"));

    const QByteArray capabilities = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"
        xmlns:tds="http://www.onvif.org/ver10/device/wsdl" xmlns:tt="http://www.onvif.org/ver10/schema"><s:Body>
        <tds:GetCapabilitiesResponse><tds:Capabilities>
          <tt:Device><tt:XAddr>http://10.0.0.5/dev</tt:XAddr></tt:Device>
          <tt:Events><tt:XAddr>http://10.0.0.5/events</tt:XAddr></tt:Events>
          <tt:Media><tt:XAddr>http://10.0.0.5/media</tt:XAddr></tt:Media>
          <tt:Extension><tt:Search><tt:XAddr>http://10.0.0.5/search</tt:XAddr></tt:Search></tt:Extension>
        </tds:Capabilities></tds:GetCapabilitiesResponse></s:Body></s:Envelope>)";
    named = OnvifServices();
    ASSERT_TRUE(OnvifClient::ReadCapabilities(capabilities, &named));
    EXPECT_EQ(named.device, QStringLiteral("http://10.0.0.5/dev"));
    EXPECT_EQ(named.media, QStringLiteral("http://10.0.0.5/media"));
    EXPECT_EQ(named.search, QStringLiteral("http://10.0.0.5/search"));
    EXPECT_FALSE(OnvifClient::ReadServices(capabilities, &named));

    const QByteArray clock = R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"><s:Body>
        <GetSystemDateAndTimeResponse><SystemDateAndTime><DateTimeType>NTP</DateTimeType>
          <UTCDateTime><Time><Hour>23</Hour><Minute>59</Minute><Second>30</Second></Time>
            <Date><Year>2026</Year><Month>2</Month><Day>28</Day></Date></UTCDateTime>
          <LocalDateTime><Time><Hour>7</Hour><Minute>59</Minute><Second>30</Second></Time>
            <Date><Year>2026</Year><Month>3</Month><Day>1</Day></Date></LocalDateTime>
        </SystemDateAndTime></GetSystemDateAndTimeResponse></s:Body></s:Envelope>)";
    QDateTime utc;
    ASSERT_TRUE(OnvifClient::ReadSystemDateAndTime(clock, &utc));
    EXPECT_EQ(utc, QDateTime(QDate(2026, 2, 28), QTime(23, 59, 30), Qt::UTC));
    QByteArray noTime = clock;
    noTime.replace("<Hour>23</Hour>", "");
    EXPECT_FALSE(OnvifClient::ReadSystemDateAndTime(noTime, &utc));
}

TEST(OnvifClientRead, AServiceIsOnlyEverReachedOnTheDevicesOwnHost)
{
    const QUrl base(QStringLiteral("http://10.0.0.5:8080"));
    const struct
    {
        const char* named;
        const char* used;
    } cases[] = {
        {"http://10.0.0.5:8080/onvif/Media", "http://10.0.0.5:8080/onvif/Media"},
        // the device's own host on another port or over TLS: as named
        {"http://10.0.0.5:8899/onvif/Media", "http://10.0.0.5:8899/onvif/Media"},
        {"https://10.0.0.5/onvif/Media", "https://10.0.0.5/onvif/Media"},
        // another host (a camera behind a router names its inside address): the path on the device's address
        {"http://192.168.1.64/onvif/Media", "http://10.0.0.5:8080/onvif/Media"},
        {"http://user:pw@attacker.example:80/steal?x=1", "http://10.0.0.5:8080/steal?x=1"},
        {"ftp://10.0.0.5/onvif/Media", ""},
        {"http://10.0.0.5", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnvifClient::OnDeviceHost(QLatin1String(c.named), base).toString(), QLatin1String(c.used))
            << c.named;
}

TEST(RtspProbeTest, AnOptionsRequestWithoutCredentialsAndAnRtspAnswer)
{
    EXPECT_EQ(RtspProbe::Request(QStringLiteral("rtsp://admin:secret@10.0.0.5:554/")),
              QByteArray("OPTIONS rtsp://10.0.0.5:554/ RTSP/1.0\r\nCSeq: 1\r\nUser-Agent: VMS\r\n\r\n"));
    const struct
    {
        const char* answer;
        bool rtsp;
    } cases[] = {
        {"RTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n", true},
        {"RTSP/1.0 401 Unauthorized\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\n\r\n", false},
        {"RTSP/1.0 2000 OK\r\n\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtspProbe::IsAnswer(QByteArray(c.answer)), c.rtsp) << c.answer;
}
