#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"

#include <deque>
#include <memory>

class IFaceCompareInfo;

// One place of a face comparison column: shows a comparison on the caller's thread and keeps no reference
// to it.
class IFaceCompareView
{
public:
    virtual ~IFaceCompareView() = default;
    virtual void SetCompareInfo(IFaceCompareInfo* record) = 0;
};

// The column of face comparison places that the comparison thread feeds.
class IFaceComparePanel
{
public:
    virtual ~IFaceComparePanel() = default;
    virtual int GetViewCount() = 0;
    // Null when there is no such place.
    virtual IFaceCompareView* GetView(unsigned index) = 0;
};

// The face comparison thread ("FaceCompare"): keeps the newest comparisons, as many as the column has
// places, and every 20 ms when they changed gives each to its place, newest first (place 0). A comparison
// offered while no column is set goes at once.
class IFaceCompare : public CJXThread
{
public:
    static constexpr int kPeriodMs = 20;

    IFaceCompare();
    // Detaches the column, stops the thread and deletes the kept comparisons.
    ~IFaceCompare() override;

    void SetPanel(IFaceComparePanel* panel);
    // The thread owns the record from now on.
    void AddCompare(IFaceCompareInfo* record);
    void ClearQueue();
    void Deliver();

protected:
    int OnThreadRun() override;

private:
    IFaceComparePanel* m_panel = nullptr;
    std::deque<std::unique_ptr<IFaceCompareInfo>> m_buffer;
    CJXMutex m_mutex;
    bool m_dirty = false;
};
