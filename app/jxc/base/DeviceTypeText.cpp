/*
 * Finds the word for a device type in a given list: DeviceTypeKey picks the type's row, Word picks
 * the list's column, and a missing row or a null cell both end in the unknown word. DeviceTypeText
 * then puts the key through the translator, except for Detail. The words are string constants, so
 * the returned pointers stay valid as long as the program runs.
 */
#include "base/DeviceTypeText.h"

#include <QCoreApplication>

namespace {
constexpr char kUnknownKey[] = "K0508_DevTypeUNK";
constexpr char kUnknownDetail[] = "--";

// One row per type, one column per list's words; null: the list does not name the type.
struct Row
{
    VMSDeviceType type;
    const char* devices;
    const char* groups;
    const char* events;
    const char* broadcast;
    const char* detail;
};

constexpr Row kRows[] = {
    {VMS_DEV_IPC, "K0503_DevTypeIPC", "K0503_DevTypeIPC", "K0503_DevTypeIPC", "K0503_DevTypeIPC", "IPCamera"},
    {VMS_DEV_NVR, "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR", "K0504_DevTypeNVR", "NVR"},
    {VMS_DEV_UVR, "K0505_DevTypeUVR", "K0505_DevTypeUVR", "K0505_DevTypeUVR", "K0505_DevTypeUVR", "DVR"},
    {VMS_DEV_IOT, "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT", "K8741_DeviceTypeIOT",
     "IOT"},
    {VMS_DEV_IPS, "IPS", nullptr, nullptr, "K9848_IPS", nullptr},
    {VMS_DEV_DECODER, "Decoder", nullptr, nullptr, "K9846_Decorder", "Decoder"},
    {VMS_DEV_RECORD_SERVER, "K0506_DevTypeJXR", "K0506_DevTypeJXR", "K0506_DevTypeJXR", nullptr,
     "RecordServer"},
    {VMS_DEV_EVENT_SERVER, "K0506_DevTypeJXE", "K0506_DevTypeJXE", nullptr, nullptr, "EventServer"},
};

const char* Word(const Row& row, DeviceTypeWords words)
{
    switch (words) {
    case DeviceTypeWords::Devices:
        return row.devices;
    case DeviceTypeWords::Groups:
        return row.groups;
    case DeviceTypeWords::Events:
        return row.events;
    case DeviceTypeWords::Broadcast:
        return row.broadcast;
    case DeviceTypeWords::Detail:
        return row.detail;
    }
    // Reached only with a value outside the enumerators; DeviceTypeKey then answers as for a type
    // the list does not name.
    return nullptr;
}
} // namespace

const char* DeviceTypeKey(VMSDeviceType type, DeviceTypeWords words)
{
    for (const Row& row : kRows) {
        if (row.type == type) {
            if (const char* word = Word(row, words))
                return word;
            // The type has its row but this list has no word for it: VMS_DEV_DECODER in Groups
            // ends here and gives "K0508_DevTypeUNK", VMS_DEV_IPS in Detail gives "--".
            break;
        }
    }
    return words == DeviceTypeWords::Detail ? kUnknownDetail : kUnknownKey;
}

QString DeviceTypeText(VMSDeviceType type, DeviceTypeWords words)
{
    const char* key = DeviceTypeKey(type, words);
    if (words == DeviceTypeWords::Detail)
        return QString::fromLatin1(key);
    return QCoreApplication::translate("QObject", key);
}
