#pragma once

// A tour runtime on the embedded server (a device of eight channels and a group of them) in windows of a
// panel that only notes what it was asked to show, on a clock the test moves.
#include "../group/GroupFixture.h"

#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "JXBase/RefPtr.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TourFixture : public GroupFixture
{
protected:
    static constexpr int kChannels = 8;

    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Yard"), kChannels, 0);
        m_group = AddGroupOfChannels(QStringLiteral("Yard"), m_device->GetID());
        ASSERT_TRUE(m_group);
        m_manager = std::make_unique<CruiseManager>();
        m_manager->SetClock([this] { return m_now; });
        CruiseOwner owner;
        owner.stopGridPlay = [this](int window) {
            stopped.push_back(window);
            held.erase(window);
        };
        owner.mayShow = [this](const IVMSDataCruiseChan& c) { return !refused.count(c.GetChnIndex()); };
        owner.server = [this] { return m_server; };
        m_manager->SetOwner(std::move(owner));
        CruisePanel panel;
        panel.gridCount = [this] { return windows; };
        panel.currentGrid = [this] { return current; };
        panel.gridError = [this](int window) { return failed.count(window) > 0; };
        panel.gridStream = [](int, int stream) { return stream == 0 ? 2 : stream; };
        panel.realUrl = [](int window, const QString& url) {
            return url + QStringLiteral("#window%1").arg(window);
        };
        panel.setGridData = [this](int window, const IVMSDataPanelGrid* grid) {
            if (window >= windows)
                return false;
            opened.emplace_back(window, grid->GetChanIndex());
            grids[window] = RefPtr<IVMSDataPanelGrid>(static_cast<IVMSDataPanelGrid*>(grid->Clone()));
            held.insert(window);
            return true;
        };
        panel.holdsChannel = [this](int window) { return held.count(window) > 0; };
        m_manager->SetVideoGrid(std::move(panel));
    }
    void TearDown() override
    {
        m_manager.reset();
        GroupFixture::TearDown();
    }

    // The record a page writes for a tour of the group's first n channels (window -1: over every window).
    RefPtr<IVMSVirtualCruiseTask> GroupTour(int channels, int window, int interval)
    {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->Copy(m_group.get(), 1);
        while (group->GetVideoItemCount() > channels)
            group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM,
                              group->GetVideoItemByIndex(group->GetVideoItemCount() - 1)->GetID());
        RefPtr<IVMSVirtualCruiseTask> record(IVMSVirtualCruiseTask::CreateObject());
        m_manager->SetDefaultInterval(interval);
        EXPECT_EQ(m_manager->BuildTaskFromGroup(record.get(), group.get(), windows, window), 0);
        return record;
    }
    // The echo of the record starts the tour: the state, the task, and the execution posted to the thread.
    void Start(const IVMSVirtualCruiseTask* record, int mode)
    {
        m_manager->Record().active = true;
        m_manager->Record().type = mode;
        m_manager->SetTask(record);
        ASSERT_TRUE(m_manager->IsRunning());
        m_manager->PostMessage(CruiseManager::kCommandExecute);
        ASSERT_TRUE(WaitFor([this] { return m_manager->GridCount() == windows; }));
    }
    void StartGroupTour(int channels, int mode, int window, int interval)
    {
        Start(GroupTour(channels, window, interval).get(), mode);
    }
    // Posts a command and waits until its slot ran on this thread.
    void Post(CruiseManager::CruiseCommand command, const std::function<bool()>& done)
    {
        m_manager->PostMessage(command);
        ASSERT_TRUE(WaitFor(done));
    }
    // The clock moves on by ms, ticking the step timer's 500 ms on the way.
    void Advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += TourRules::kStepMs) {
            m_now += TourRules::kStepMs;
            m_manager->CruiseGridTimeOut();
        }
    }
    // The channel index the window was last handed, 0 when it was stopped since.
    int Shown(int window) const
    {
        if (!held.count(window))
            return 0;
        const auto found = grids.find(window);
        return found == grids.end() ? 0 : found->second->GetChanIndex();
    }
    size_t Ring(int window) const
    {
        const CruiseGrid* grid = m_manager->FindGrid(window);
        return grid ? grid->GetChannels().size() : 0;
    }

    int windows = 4;
    int current = 0;
    std::vector<std::pair<int, int>> opened; // window, channel index
    std::vector<int> stopped;
    std::map<int, RefPtr<IVMSDataPanelGrid>> grids;
    std::set<int> held;
    std::set<int> refused; // channel indexes the operator may not watch
    std::set<int> failed;  // windows whose video fails
    int64_t m_now = 1000000;
    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<CruiseManager> m_manager;
};
