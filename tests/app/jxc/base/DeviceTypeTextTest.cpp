// The one table of device type words: every type in every list's words, unknown codes, and what is shown.
#include "base/DeviceTypeText.h"

#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
using W = DeviceTypeWords;

// The code is a plain int, so a row can hold a value that no enumerator has; the other fields are
// the exact string expected from each list of words.
struct Case
{
    int code;
    const char* devices;
    const char* groups;
    const char* events;
    const char* broadcast;
    const char* detail;
};

// Expected wherever a list has no word of its own for a type. The Detail words are the exception:
// they give "--" instead.
constexpr char kUnk[] = "K0508_DevTypeUNK";

// The last row pins the narrowing to 16 bits: 65536 + VMS_DEV_NVR keeps just its low 16 bits,
// which are VMS_DEV_NVR again, so it must read as an NVR in all five lists.
const Case kCases[] = {
    {VMS_DEV_IPC, "K0503_DevTypeIPC", "K0503_DevTypeIPC", "K0503_DevTypeIPC", "K0503_DevTypeIPC", "IPCamera"},
    {VMS_DEV_NVR, "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR", "NVR"},
    {VMS_DEV_UVR, "K0505_DevTypeUVR", "K0505_DevTypeUVR", "K0505_DevTypeUVR", "K0505_DevTypeUVR", "DVR"},
    {VMS_DEV_IOT, "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT",
     "IOT"},
    {VMS_DEV_IPS, "IPS", kUnk, kUnk, "K9848_IPS", "--"},
    {VMS_DEV_DECODER, "Decoder", kUnk, kUnk, "K9846_Decorder", "Decoder"},
    {VMS_DEV_RECORD_SERVER, "K0506_DevTypeJXR", "K0506_DevTypeJXR", "K0506_DevTypeJXR", kUnk, "RecordServer"},
    {VMS_DEV_EVENT_SERVER, "K0506_DevTypeJXE", "K0506_DevTypeJXE", kUnk, kUnk, "EventServer"},
    {VMS_DEV_CLOUD, kUnk, kUnk, kUnk, kUnk, "--"},
    // codes no type has, among them one that only a 16-bit record can hold after a wrap
    {6, kUnk, kUnk, kUnk, kUnk, "--"},
    {49, kUnk, kUnk, kUnk, kUnk, "--"},
    {-1, kUnk, kUnk, kUnk, kUnk, "--"},
    {65536 + VMS_DEV_NVR, "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR",
     "NVR"},
};
} // namespace

TEST(DeviceTypeText, EveryTypeInEveryListsWords)
{
    for (const Case& c : kCases) {
        const VMSDeviceType type = AsDeviceType(c.code);
        // Called without a list, the function must answer with the Devices words; the next line
        // asks for that list by name and expects the same.
        EXPECT_STREQ(DeviceTypeKey(type), c.devices) << c.code;
        EXPECT_STREQ(DeviceTypeKey(type, W::Devices), c.devices) << c.code;
        EXPECT_STREQ(DeviceTypeKey(type, W::Groups), c.groups) << c.code;
        EXPECT_STREQ(DeviceTypeKey(type, W::Events), c.events) << c.code;
        EXPECT_STREQ(DeviceTypeKey(type, W::Broadcast), c.broadcast) << c.code;
        EXPECT_STREQ(DeviceTypeKey(type, W::Detail), c.detail) << c.code;
    }
}

TEST(DeviceTypeText, ShownAsTheLanguageFileNamesThem)
{
    VMSTranslator translator;
    ASSERT_TRUE(translator.LoadLanguage(QStringLiteral("en")));
    QCoreApplication::installTranslator(&translator);
    // VMS_DEV_IPS shows why the list matters: Devices gives the literal "IPS", Broadcast gives a
    // key that the language file turns into "IP Speaker", and Groups falls back to the unknown
    // key, shown as "Unknown".
    const struct
    {
        int code;
        W words;
        const char* shown;
    } cases[] = {
        {VMS_DEV_IPC, W::Devices, "IPC"},
        {VMS_DEV_UVR, W::Devices, "DVR"},
        {VMS_DEV_IOT, W::Groups, "IoT device"},
        {VMS_DEV_IPS, W::Devices, "IPS"},
        {VMS_DEV_IPS, W::Broadcast, "IP Speaker"},
        {VMS_DEV_IPS, W::Groups, "Unknown"},
        {VMS_DEV_DECODER, W::Broadcast, "Decoder"},
        {VMS_DEV_RECORD_SERVER, W::Events, "Record server"},
        {VMS_DEV_EVENT_SERVER, W::Events, "Unknown"},
        {VMS_DEV_EVENT_SERVER, W::Devices, "Event server"},
        {VMS_DEV_IPC, W::Detail, "IPCamera"},
        {VMS_DEV_IPS, W::Detail, "--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTypeText(AsDeviceType(c.code), c.words), QString::fromUtf8(c.shown))
            << c.code << " in words " << static_cast<int>(c.words);
    // The checks above are EXPECTs, which do not leave the function, so this line is reached even
    // after a mismatch and later tests do not inherit the English texts.
    QCoreApplication::removeTranslator(&translator);
}
