/*
 * Buffers comparisons from callers and hands them to the panel's views on a periodic thread. One
 * mutex covers panel, buffer and dirty flag, and is held during delivery, so SetPanel returns only
 * when no view is in use.
 */
#include "smart/workers/IFaceCompare.h"

#include "smart/records/IFaceCompareInfo.h"

#include "JXBase/CJXMessageT.h"

IFaceCompare::IFaceCompare() : CJXThread("FaceCompare", 0, 30) {}

IFaceCompare::~IFaceCompare()
{
    SetPanel(nullptr);
    ThreadStop();
    ClearQueue();
}

void IFaceCompare::SetPanel(IFaceComparePanel* panel)
{
    CJXGuard guard(m_mutex);
    m_panel = panel;
}

void IFaceCompare::AddCompare(IFaceCompareInfo* record)
{
    std::unique_ptr<IFaceCompareInfo> owned(record);
    CJXGuard guard(m_mutex);
    if (!owned || !m_panel)
        return;
    const int capacity = m_panel->GetViewCount();
    // Makes room before adding: with 4 places and 4 kept, the oldest goes. With 0 places the
    // buffer is emptied, yet the new record is still kept.
    while (!m_buffer.empty() && static_cast<int>(m_buffer.size()) >= capacity)
        m_buffer.pop_front();
    m_buffer.push_back(std::move(owned));
    m_dirty = true;
}

void IFaceCompare::ClearQueue()
{
    CJXGuard guard(m_mutex);
    m_buffer.clear();
}

void IFaceCompare::Deliver()
{
    CJXGuard guard(m_mutex);
    if (!m_panel || !m_dirty)
        return;
    // newest first: the newest comparison in place 0, as every result panel shows its results
    unsigned place = 0;
    for (auto record = m_buffer.rbegin(); record != m_buffer.rend(); ++record) {
        if (IFaceCompareView* view = m_panel->GetView(place))
            view->SetCompareInfo(record->get());
        ++place;
    }
    // Unchanged comparisons are not handed out again on the next period.
    m_dirty = false;
}

int IFaceCompare::OnThreadRun()
{
    return RunPeriodically(kPeriodMs, [this] { Deliver(); });
}
