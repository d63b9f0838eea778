#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXTime.h"

#include <cstdint>

// A log search or clear command.
class IVMSCmdLOG : public IVMSData
{
public:
    enum Kind : int32_t { CMD_SEARCH = 1, CMD_CLEAR = 2 };
    // Class mask bits.
    static constexpr uint32_t kClassSystem = 1u << 0;
    static constexpr uint32_t kClassOperation = 1u << 1;

    // Start and end hold UTC date and time fields (their ticks are the milliseconds since the epoch). The
    // block travels field by field, never by its bytes; this base library's CJXTime is 28 bytes, so the
    // end and the mask stand further on than in a block of 16-byte times.
    struct tag_CMD_ITEM
    {
        int32_t kind = CMD_SEARCH;
        CJXTime start;
        CJXTime end;
        uint32_t classMask = 0;
    };

    static IVMSCmdLOG* CreateObject() { return new IVMSCmdLOG(); }

    tag_CMD_ITEM& GetValue() { return m_item; }
    const tag_CMD_ITEM& GetValue() const { return m_item; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSCmdLOG() : IVMSData(VMS_OBJ_LOG_CMD) {}
    ~IVMSCmdLOG() override = default;

private:
    tag_CMD_ITEM m_item;
};
