// Which devices stored from the add and edit forms join a group with their channels.
#include "device/adding/AddDeviceRules.h"

#include <gtest/gtest.h>

TEST(AddDeviceRules, RecordersAndIotDevicesFollowTheGroupBoxCamerasTooWhenEdited)
{
    // VMS_DEV_IPC is the one row whose two answers differ: with the group box ticked it joins when
    // edited but not when added.
    const struct
    {
        int type;
        bool joinsWhenAdded;
        bool joinsWhenEdited;
    } cases[] = {
        {VMS_DEV_IPC, false, true},
        {VMS_DEV_NVR, true, true},
        {VMS_DEV_UVR, true, true},
        {VMS_DEV_IOT, true, true},
        {VMS_DEV_IPS, false, false},
        {VMS_DEV_DECODER, false, false},
        {VMS_DEV_RECORD_SERVER, false, false},
        {VMS_DEV_EVENT_SERVER, false, false},
        {VMS_DEV_CLOUD, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddDeviceRules::JoinsGroupWhenAdded(c.type, true), c.joinsWhenAdded) << c.type;
        EXPECT_EQ(AddDeviceRules::JoinsGroupWhenEdited(c.type, true), c.joinsWhenEdited) << c.type;
        // The second argument is the group box. Unticked, it must keep each listed type out of the
        // group, even those that join above, so these two expectations need no column in the
        // table.
        EXPECT_FALSE(AddDeviceRules::JoinsGroupWhenAdded(c.type, false)) << c.type;
        EXPECT_FALSE(AddDeviceRules::JoinsGroupWhenEdited(c.type, false)) << c.type;
    }
}
