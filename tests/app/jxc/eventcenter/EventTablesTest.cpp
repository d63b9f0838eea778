// The names and icons of event types, source device types and urgencies.
#include "eventcenter/model/EventTables.h"

#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>

namespace {
RefPtr<IVMSEvent> Event(uint8_t deviceType, uint8_t priority)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetDeviceType(deviceType);
    event->SetPriority(priority);
    return event;
}
} // namespace

TEST(EventTables, NamesAndIconsOfTypeCodes)
{
    struct Case
    {
        uint32_t type;
        int status;
        const char* name;
        const char* icon;
    };
    const Case cases[] = {
        {0x03010002, 1, "K6062_MotionDetection", ":res/default/image/event/md_start.png"},
        {0x03010002, 0, "K6062_MotionDetection", ":res/default/image/event/md_end.png"},
        {0x03010002, 2, "K6062_MotionDetection", ":res/default/image/event/md_end.png"},
        {0x03010002, -1, "K6062_MotionDetection", ":res/default/image/event/md_end.png"},
        {0x03030033, 1, "K10038_SmokingDetection", ":res/default/image/event/smoke_start.png"},
        {0x03030033, 0, "K10038_SmokingDetection", ":res/default/image/event/somke_end.png"},
        {0x03030037, 1, "K10746_LPRBlockAlarm", ":res/default/image/event/blocklist_start.png"},
        {0x03030038, 0, "K10745_LPRAllowAlarm", ":res/default/image/event/allowlist_end.png"},
        {0x0303000D, 1, "K6077_BodyDetection", ":res/default/image/event/body_start.png"},
        {0x03030019, 1, "K8510_PPAreaOutHuman", ":res/default/image/event/body_start.png"},
        {0x03030010, 1, "K8034_VehicleShapeDetection", ":res/default/image/event/vehicle_start.png"},
        {0x0303001A, 1, "K8511_PPAreaOutVehc", ":res/default/image/event/vehicle_start.png"},
        {0x02000001, 1, "K0050_AlarmIn", ":res/default/image/event/alarmin_start.png"},
        // Rule-level codes and device on-line states have no name and no icon here.
        {0x03030022, 1, "--", ""},
        {0x0303001B, 1, "--", ""},
        {0x01000001, 1, "--", ""},
        {0, 1, "--", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventTypeName(c.type), QObject::tr(c.name)) << std::hex << c.type;
        EXPECT_EQ(EventTypeIconPath(c.type, c.status), QString::fromLatin1(c.icon)) << std::hex << c.type;
        // Every named icon is in the resource bundle.
        if (*c.icon) {
            EXPECT_TRUE(QFile::exists(QString::fromLatin1(c.icon))) << c.icon;
        }
    }
}

TEST(EventTables, EveryNamedTypeHasBothIconsInTheBundle)
{
    int named = 0;
    for (uint32_t type : {0x01000000u, 0x02000000u, 0x02010000u, 0x03010000u, 0x03020000u, 0x03030000u}) {
        for (uint32_t number = 0; number < 0x40; ++number) {
            const QString start = EventTypeIconPath(type + number, 1);
            if (start.isEmpty())
                continue;
            ++named;
            EXPECT_TRUE(QFile::exists(start)) << start.toStdString();
            EXPECT_TRUE(QFile::exists(EventTypeIconPath(type + number, 0))) << std::hex << type + number;
            EXPECT_NE(EventTypeName(type + number), QObject::tr("--"));
        }
    }
    EXPECT_EQ(named, 69);
}

TEST(EventTables, DeviceTypesAndUrgencies)
{
    const std::pair<uint8_t, const char*> types[] = {{0, "K0503_DevTypeIPC"},  {1, "K0504_DevTypeNVR"},
                                                     {2, "K0505_DevTypeUVR"},  {3, "K8741_DeviceTypeIOT"},
                                                     {50, "K0506_DevTypeJXR"}, {4, "K0508_DevTypeUNK"}};
    for (const auto& type : types)
        EXPECT_EQ(DeviceTypeName(Event(type.first, 0).get()), QObject::tr(type.second)) << int(type.first);
    EXPECT_EQ(DeviceTypeName(nullptr), QString());
    EXPECT_EQ(EventUrgencyName(Event(0, 0).get()), QObject::tr("K5006_Urgent"));
    EXPECT_EQ(EventUrgencyName(Event(0, 1).get()), QObject::tr("K5007_Important"));
    EXPECT_EQ(EventUrgencyName(Event(0, 2).get()), QObject::tr("K5008_Normal"));
    EXPECT_EQ(EventUrgencyName(Event(0, 3).get()), QString());
    EXPECT_EQ(EventUrgencyName(nullptr), QString());
}
