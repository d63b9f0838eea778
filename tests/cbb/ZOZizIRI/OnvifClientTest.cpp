// What the ONVIF client reads from a device's answers: only the parts of a profile that name it and its
// video source count, whatever else the profile carries; a fault or a broken document is no answer.
#include "ZOZizIRI/OnvifClient.h"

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
