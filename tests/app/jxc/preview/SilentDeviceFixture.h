#pragma once

// The live page with five windows of a device that takes every connection and never answers, and one
// round of the operator's device actions on them: each window's tool bar switches the warning light, the
// siren, the smart light and the alarm output (each a worker's exchange that waits for the device's
// time-out), and the PTZ pad of the window just selected is pressed and released, while a clock of the GUI
// thread ticks and keeps the longest time between two ticks.
#include "LivePageFixture.h"

#include "../../../cbb/DUVIdoror/SilentDevices.h"

#include "cell/live/bars/SubWinToolbar.h"
#include "ptz/PTZWidget.h"
#include "ui_PTZWidget.h"

#include "support/DragMessages.h"
#include "support/GuiGapClock.h"

#include <QTest>

#include <memory>

class SilentDeviceFixture : public LivePageFixture
{
protected:
    static constexpr int kWindows = 5;

    struct Round
    {
        qint64 longestGapMs = 0;
        int ticks = 0;
        int held = 0; // connections the device holds, unanswered
    };

    void SetUp() override
    {
        LivePageFixture::SetUp();
        m_silent = std::make_unique<SilentPort>();
        ASSERT_TRUE(m_silent->Ok());
        RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Silent"), kWindows, 0, m_silent->Port());
        device->SetOnline(1);
        ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
        RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
        std::vector<IVMSData*> inputs;
        for (int i = 0; i < channels->GetCount(); ++i)
            inputs.push_back(channels->At(i));
        RefPtr<IVMSDataGRP> group = AddGroup(QStringLiteral("Silent"), inputs);
        ASSERT_TRUE(group);
        QList<uint32_t> items;
        for (int i = 0; i < kWindows; ++i)
            items.append(group->GetVideoItemByIndex(i)->GetID());
        ASSERT_EQ(m_page->OnAddChannelIndex(
                      0, DragMessages::Text(PreviewDragDropMSg::VideoItems, group->GetID(), items)),
                  0);
        ASSERT_TRUE(WaitFor([&] {
            for (int i = 0; i < kWindows; ++i)
                if (Shown(i) != items[i])
                    return false;
            return true;
        }));
        m_page->SetPtzPanelState(1);
        ASSERT_TRUE(m_page->GetPtzPanel());
    }
    void TearDown() override
    {
        LivePageFixture::TearDown();
        m_silent.reset();
    }

    // One round over the five windows; false (with a failure) when a window or the binding is missing.
    bool RunRound(Round* round)
    {
        GuiGapClock clock;
        PreviewCellPanel* panel = m_page->GetVideoPanel();
        PTZWidget* ptz = m_page->GetPtzPanel();
        for (int i = 0; i < kWindows; ++i) {
            panel->SelectCell(i);
            PreviewCell* window = panel->LiveCell(i);
            if (!window) {
                ADD_FAILURE() << "no window " << i;
                return false;
            }
            // the bar on the window asks the device what the window offers, then every switch goes out
            window->ShowToolBar(true);
            SubWinToolbar* bar = window->GetToolBar();
            if (!bar) {
                ADD_FAILURE() << "no tool bar on window " << i;
                return false;
            }
            bar->OnWarningLight(true);
            bar->OnWhistle(true);
            bar->on_btnIPCSmartLight_clicked(true);
            bar->On_btnAlarmOut();
            QTest::qWait(20);
            // the window just selected is the one the PTZ panel steers
            if (!WaitFor([&] { return ptz->GetBoundIndex() == i; })) {
                ADD_FAILURE() << "the PTZ panel is not bound to window " << i;
                return false;
            }
            QTest::mousePress(ptz->GetForm()->m_btnPTZUp, Qt::LeftButton);
            QTest::qWait(30);
            QTest::mouseRelease(ptz->GetForm()->m_btnPTZUp, Qt::LeftButton);
            m_silent->Hold();
        }
        QTest::qWait(300);
        round->held = m_silent->Hold();
        round->longestGapMs = clock.Longest();
        round->ticks = clock.Ticks();
        return true;
    }

    std::unique_ptr<SilentPort> m_silent;
};
