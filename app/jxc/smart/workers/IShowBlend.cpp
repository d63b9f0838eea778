#include "smart/workers/IShowBlend.h"

#include "smart/frames/SmartSnapshotRules.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/workers/ISmartPanelBase.h"

#include "base/OutsidePicture.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXMessageT.h"
#include "VAZavu/IJXSmartFrame.h"

#include <algorithm>

namespace {
constexpr int kAllowList = 1;
constexpr int kBlockList = 2;
constexpr int kRecorderAllowed = 3;
constexpr int kRecorderBlocked = 4;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogWarning = 2;
// results dropped unseen are logged once per so many
constexpr uint64_t kOverrunLogEvery = 100;
} // namespace

int PlateListType(const ISmartInfo* record)
{
    const tag_JXSMART_FRAME_LPROBJ* plate = record ? record->GetPlateAttr() : nullptr;
    if (!plate)
        return 0;
    if (record->IsFromRecorder()) {
        switch (plate->verdict) {
        case 1:
            return kRecorderAllowed;
        case 2:
            return kRecorderBlocked;
        default:
            return 0;
        }
    }
    int type = 0;
    for (const auto& list : plate->lists) {
        const QString name = SmartSnapshotRules::FieldText(list, sizeof(list));
        if (name.compare(QLatin1String("Allowlist"), Qt::CaseInsensitive) == 0)
            type |= kAllowList;
        else if (name.compare(QLatin1String("Blocklist"), Qt::CaseInsensitive) == 0)
            type |= kBlockList;
    }
    return type;
}

IShowBlend::IShowBlend() : CJXThread("ShowBlend", 0, 30) {}

IShowBlend::~IShowBlend()
{
    SetPanel(nullptr);
    SetComparePanel(nullptr);
    ThreadStop();
    ClearResults();
}

void IShowBlend::SetPanel(ISmartPanelBase* panel)
{
    CJXGuard pass(m_passMutex);
    CJXGuard guard(m_mutex);
    m_panel = panel;
    ++m_panelChanges;
}

void IShowBlend::SetComparePanel(ISmartPanelBase* panel)
{
    CJXGuard pass(m_passMutex);
    CJXGuard guard(m_mutex);
    m_comparePanel = panel;
    ++m_panelChanges;
}

void IShowBlend::Keep(Buffer& buffer, ISmartInfo* record, int capacity)
{
    // a panel without places still keeps the newest one; results no pass has handed yet stay
    const int places = std::max(1, capacity);
    const auto handed = [&buffer] { return static_cast<int>(buffer.records.size()) - buffer.waiting; };
    while (handed() > 0 && static_cast<int>(buffer.records.size()) >= places)
        buffer.records.pop_front();
    if (buffer.waiting >= kMaxWaiting) {
        while (handed() > 0)
            buffer.records.pop_front();
        buffer.records.pop_front();
        --buffer.waiting;
        if (m_overrun++ % kOverrunLogEvery == 0)
            VMSDBG_Printf_f(kLogMask, kLogWarning, "IShowBlend::Keep",
                            "no pass for %d results: %llu dropped unseen", kMaxWaiting,
                            static_cast<unsigned long long>(m_overrun));
    }
    buffer.records.push_back(RefPtr<ISmartInfo>::Share(record));
    ++buffer.waiting;
}

void IShowBlend::AddResult(ISmartInfo* record)
{
    if (!record)
        return;
    const RefPtr<ISmartInfo> owned(record);
    CJXGuard guard(m_mutex);
    if (record->GetSerial() == 0)
        record->SetSerial(++m_serial);
    if (m_panel)
        Keep(m_main, record, m_panel->GetItemCount());
    if (m_comparePanel) {
        const int type = PlateListType(record);
        if (type > 0) {
            if (auto* plate = dynamic_cast<ILicencePlateInfo*>(record))
                plate->SetListType(type);
            Keep(m_compare, record, m_comparePanel->GetItemCount());
        }
    }
}

void IShowBlend::ClearResults()
{
    // after a running pass: nothing cleared reaches a panel afterwards
    CJXGuard pass(m_passMutex);
    CJXGuard guard(m_mutex);
    m_main = Buffer();
    m_compare = Buffer();
    // a pass decoding what was kept drops it
    ++m_panelChanges;
}

int IShowBlend::KeptCount() const
{
    CJXGuard guard(m_mutex);
    return static_cast<int>(m_main.records.size());
}

uint64_t IShowBlend::Overrun() const
{
    CJXGuard guard(m_mutex);
    return m_overrun;
}

std::vector<RefPtr<ISmartInfo>> IShowBlend::TakePass(Buffer& buffer, int places)
{
    // newest first: each new result takes place 0 and moves the older ones on; those that came in the same
    // pass beyond the panel's places are still handed, so that the panel learns of every result
    std::vector<RefPtr<ISmartInfo>> records(buffer.records.rbegin(), buffer.records.rend());
    buffer.waiting = 0;
    while (static_cast<int>(buffer.records.size()) > std::max(1, places))
        buffer.records.pop_front();
    return records;
}

SmartPassWork IShowBlend::Pass(ISmartPanelBase* panel, const std::vector<RefPtr<ISmartInfo>>& records)
{
    int index = 0;
    for (const RefPtr<ISmartInfo>& record : records)
        panel->ShowResult(index++, record.get());
    panel->OnResultAdded();
    return panel->TakePassWork();
}

void IShowBlend::Deliver()
{
    SmartPassWork work[2];
    uint64_t changes = 0;
    {
        CJXGuard pass(m_passMutex);
        std::vector<RefPtr<ISmartInfo>> main;
        std::vector<RefPtr<ISmartInfo>> compare;
        {
            CJXGuard guard(m_mutex);
            if (m_panel && m_main.waiting > 0)
                main = TakePass(m_main, m_panel->GetItemCount());
            if (m_comparePanel && m_compare.waiting > 0)
                compare = TakePass(m_compare, m_comparePanel->GetItemCount());
            changes = m_panelChanges;
        }
        if (!main.empty())
            work[0] = Pass(m_panel, main);
        if (!compare.empty())
            work[1] = Pass(m_comparePanel, compare);
    }
    // the pictures are decoded with no lock held: results keep coming in, and a page detaching its panels
    // (SetPanel on the GUI thread) waits for no decode
    bool handing = false;
    {
        // a panel detached or cleared meanwhile wants none of these pictures: a decode still running ends at
        // its next read of the picture's bytes, and the results that come next are not held up behind it
        const OutsidePicture::ScopedCancel cancel([this, changes] { return m_panelChanges.load() != changes; });
        for (SmartPassWork& part : work) {
            if (part.prepare)
                part.prepare();
            handing = handing || part.hand;
        }
    }
    if (!handing)
        return;
    CJXGuard pass(m_passMutex);
    {
        // a panel changed meanwhile may be gone
        CJXGuard guard(m_mutex);
        if (m_panelChanges != changes)
            return;
    }
    for (SmartPassWork& part : work) {
        if (part.hand)
            part.hand();
    }
}

int IShowBlend::OnThreadRun()
{
    return RunPeriodically(kPeriodMs, [this] { Deliver(); });
}
