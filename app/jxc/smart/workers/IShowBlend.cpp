#include "smart/workers/IShowBlend.h"

#include "smart/frames/SmartSnapshotRules.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/workers/ISmartPanelBase.h"

#include "JXBase/CJXMessageT.h"
#include "VAZavu/IJXSmartFrame.h"

namespace {
constexpr uint32_t kStopCommand = 1;
constexpr int kAllowList = 1;
constexpr int kBlockList = 2;
constexpr int kRecorderAllowed = 3;
constexpr int kRecorderBlocked = 4;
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
    CJXGuard guard(m_mutex);
    m_panel = panel;
}

void IShowBlend::SetComparePanel(ISmartPanelBase* panel)
{
    CJXGuard guard(m_mutex);
    m_comparePanel = panel;
}

void IShowBlend::Keep(std::deque<RefPtr<ISmartInfo>>& buffer, ISmartInfo* record, int capacity)
{
    // a panel without places still keeps the newest one
    while (!buffer.empty() && static_cast<int>(buffer.size()) >= capacity)
        buffer.pop_front();
    buffer.push_back(RefPtr<ISmartInfo>::Share(record));
}

void IShowBlend::AddResult(ISmartInfo* record)
{
    if (!record)
        return;
    const RefPtr<ISmartInfo> owned(record);
    CJXGuard guard(m_mutex);
    if (record->GetSerial() == 0)
        record->SetSerial(++m_serial);
    if (m_panel) {
        Keep(m_main, record, m_panel->GetItemCount());
        m_mainDirty = true;
    }
    if (m_comparePanel) {
        const int type = PlateListType(record);
        if (type > 0) {
            if (auto* plate = dynamic_cast<ILicencePlateInfo*>(record))
                plate->SetListType(type);
            Keep(m_compare, record, m_comparePanel->GetItemCount());
            m_compareDirty = true;
        }
    }
}

void IShowBlend::ClearResults()
{
    CJXGuard guard(m_mutex);
    m_main.clear();
    m_compare.clear();
}

int IShowBlend::KeptCount() const
{
    CJXGuard guard(m_mutex);
    return static_cast<int>(m_main.size());
}

void IShowBlend::Deliver()
{
    CJXGuard guard(m_mutex);
    const struct
    {
        ISmartPanelBase* panel;
        std::deque<RefPtr<ISmartInfo>>& buffer;
        bool& dirty;
    } passes[] = {{m_panel, m_main, m_mainDirty}, {m_comparePanel, m_compare, m_compareDirty}};
    for (const auto& pass : passes) {
        if (!pass.panel || !pass.dirty)
            continue;
        // newest first: each new result takes place 0 and moves the older ones on
        int index = 0;
        for (auto record = pass.buffer.rbegin(); record != pass.buffer.rend(); ++record)
            pass.panel->ShowResult(index++, record->get());
        pass.dirty = false;
        pass.panel->OnResultAdded();
    }
}

int IShowBlend::OnThreadRun()
{
    CJXMessageT message;
    while (IsRunning()) {
        Deliver();
        // the stop request's message ends the wait at once
        if (JXGetMessage(message, kPeriodMs) == 0 && message.Command == kStopCommand)
            break;
    }
    return 0;
}
