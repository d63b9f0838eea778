// Which devices stored from the add and edit forms join a group with their channels.
#include "device/adding/AddDeviceRules.h"

#include <gtest/gtest.h>

TEST(AddDeviceRules, CamerasRecordersAndIotDevicesFollowTheGroupBox)
{
    const struct
    {
        int type;
        bool joinsWhenChecked;
    } cases[] = {
        {VMS_DEV_IPC, true},
        {VMS_DEV_NVR, true},
        {VMS_DEV_UVR, true},
        {VMS_DEV_IOT, true},
        {VMS_DEV_IPS, false},
        {VMS_DEV_DECODER, false},
        {VMS_DEV_RECORD_SERVER, false},
        {VMS_DEV_EVENT_SERVER, false},
        {VMS_DEV_CLOUD, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddDeviceRules::JoinsGroup(c.type, true), c.joinsWhenChecked) << c.type;
        EXPECT_FALSE(AddDeviceRules::JoinsGroup(c.type, false)) << c.type;
    }
}
