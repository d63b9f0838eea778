#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

// A cruise (monitor) task: a layout and channels per window, shown in turn.
class IVMSDataCruiseTask : public IVMSDataNamed
{
public:
    static IVMSDataCruiseTask* CreateObject() { return new IVMSDataCruiseTask(); }

    uint32_t GetLayoutID() const { return m_layoutId; }
    void SetLayoutID(uint32_t id) { m_layoutId = id; }
    // The layout id names a customised layout (2563).
    bool IsUserDefined() const { return m_userDefined; }
    void SetUserDefined(bool on) { m_userDefined = on; }

    // Channels in insertion order (lent; never null).
    IVMSArray* GetChans() const { return m_chans.get(); }
    // Appends the channels of one window, in order, to out; answers the count.
    int GetGridItems(IVMSArray* out, int window) const;
    // Adds a reference to chan; a channel without id gets the next free one.
    bool InsertChannel(IVMSDataCruiseChan* chan);
    bool IsCruiseChnExist(uint32_t chnId, int window) const;
    bool DeleteFirstCruizeChn(uint32_t chnId, int window);
    IVMSDataCruiseChan* GetCruiseChnByID(uint32_t id) const;
    bool DeleteItemByID(uint32_t id);
    int DeleteItemsByGridIndex(int window);

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;

protected:
    explicit IVMSDataCruiseTask(uint32_t objectType = VMS_OBJ_CRUISE_TASK)
        : IVMSDataNamed(objectType), m_chans(IVMSArray::CreateObject())
    {
    }
    ~IVMSDataCruiseTask() override = default;

private:
    IVMSDataCruiseChan* ChanAt(int pos) const { return static_cast<IVMSDataCruiseChan*>(m_chans->At(pos)); }

    uint32_t m_layoutId = 0;
    bool m_userDefined = false;
    RefPtr<IVMSArray> m_chans;
};
