// The alarm windows on the real server. The pop-up: alarms of chosen channels take cells, a deleted device
// frees every cell of it, and the layout lock follows the box and the settings page's defaults. The alarm
// preview: its windows stay in their corner.
#include "RulesFixture.h"

#include "cell/panel/Cell.h"
#include "cell/panel/CellState.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/preview/AlarmPreview.h"
#include "settings/popup/PopupConfig.h"
#include "support/WidgetClicks.h"

#include "ui_AlarmPopup.h"
#include "ui_PopupConfig.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr uint32_t kMotion = 0x03010002;
constexpr int kCloseSeconds = 600;

using Key = AlarmPopupGrid::Key;

class AlarmWindowsTest : public RulesFixture
{
protected:
    void LoggedIn() override
    {
        // the settings of this test's data folder
        JXCConfiguration::Teardown();
        m_yard = AddDevice(QStringLiteral("Yard"), 4, VMS_DEV_NVR, 1);
        m_gate = AddDevice(QStringLiteral("Gate"), 2, VMS_DEV_NVR, 2);
        JXC::PopupOption& option = Option();
        option.enabled = true;
        option.autoCloseSeconds = kCloseSeconds;
        option.streamType = PopupConfig::StreamMain;
        option.channels.clear();
        for (int channel = 1; channel <= 4; ++channel)
            option.channels.append({int(m_yard), channel});
        option.channels.append({int(m_gate), 1});
        option.channels.append({int(m_gate), 2});
    }
    void Closing() override
    {
        AlarmPopup::DestroyInstance();
        JXCConfiguration::Teardown();
    }

    static JXC::PopupOption& Option() { return JXCConfiguration::GetJXCConfig()->GetPopupOption(); }

    // The pop-up made as the control panel makes it, with the data loaded.
    AlarmPopup* Open()
    {
        AlarmPopup::CreateInstance(nullptr, m_server);
        AlarmPopup* popup = AlarmPopup::GetInstance();
        Sync();
        EXPECT_TRUE(WaitFor([popup] { return popup->IsReady() && popup->GetConfigPage()->IsReady(); }));
        return popup;
    }

    // An alarm of a channel as the real-time page hands it over.
    static void Alarm(AlarmPopup* popup, uint32_t device, uint16_t channel)
    {
        RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
        event->SetDevID(device);
        event->SetChnID(channel);
        event->SetEvent(kMotion);
        popup->Process(event.get());
    }

    static int Timers(AlarmPopup* popup)
    {
        int running = 0;
        for (int cell = 0; cell < AlarmPopupGrid::kMaxCells; ++cell)
            running += popup->CellTimer(cell) ? 1 : 0;
        return running;
    }

    uint32_t m_yard = 0;
    uint32_t m_gate = 0;
};
} // namespace

TEST_F(AlarmWindowsTest, ADeletedDeviceFreesEveryCellOfItThoughTheGridShrinksUnderIt)
{
    AlarmPopup* popup = Open();
    // Five channels in a nine-cell grid; the gate's two are in cells 1 and 4.
    Alarm(popup, m_yard, 1);
    Alarm(popup, m_gate, 1);
    Alarm(popup, m_yard, 2);
    Alarm(popup, m_yard, 3);
    Alarm(popup, m_gate, 2);
    const AlarmPopupGrid& grid = popup->GetGrid();
    ASSERT_EQ(grid.CellCount(), 9);
    ASSERT_EQ(grid.Find(Key(int(m_gate), 1)), 1);
    ASSERT_EQ(grid.Find(Key(int(m_gate), 2)), 4);
    // The first four alarm again: cell 4 is now the oldest, and closing cell 1 moves it to cell 0.
    Alarm(popup, m_yard, 1);
    Alarm(popup, m_gate, 1);
    Alarm(popup, m_yard, 2);
    Alarm(popup, m_yard, 3);
    ASSERT_EQ(grid.Ages(), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_TRUE(popup->isVisible());

    ASSERT_GE(JXCDeleteDev(m_server, m_gate), 0);
    ASSERT_TRUE(WaitFor([&grid] { return grid.Ages().size() == 3; })) << grid.Ages().size();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Find(Key(int(m_gate), 1)), -1);
    EXPECT_EQ(grid.Find(Key(int(m_gate), 2)), -1) << "a channel of the deleted device stays in the pop-up";
    EXPECT_EQ(grid.CellCount(), 4);
    EXPECT_EQ(Timers(popup), 3);
    // The yard's channels stay, each with its name; the cell the second close freed waits for a channel.
    EXPECT_EQ(grid.Find(Key(int(m_yard), 1)), 1);
    EXPECT_EQ(grid.Find(Key(int(m_yard), 2)), 2);
    EXPECT_EQ(grid.Find(Key(int(m_yard), 3)), 3);
    EXPECT_EQ(popup->GetPanel()->CellName(1), QStringLiteral("Yard cam 1"));
    EXPECT_EQ(popup->GetPanel()->CellName(0), QString());
    EXPECT_EQ(popup->CellTimer(0), nullptr);
}

TEST_F(AlarmWindowsTest, TheLockFollowsItsBoxAndTheSettingsDefaults)
{
    AlarmPopup* popup = Open();
    Ui::AlarmPopup* form = popup->GetForm();
    Alarm(popup, m_yard, 1);
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->GetGrid().CellCount(), 1);

    // Locked at one cell by the box: a second channel takes the only cell.
    WidgetClicks::ClickBox(form->locklayout);
    ASSERT_TRUE(Option().lockLayout);
    EXPECT_EQ(Option().lockedWindowCount, 1);
    Alarm(popup, m_yard, 2);
    EXPECT_EQ(popup->GetGrid().CellCount(), 1);
    EXPECT_EQ(popup->GetGrid().Find(Key(int(m_yard), 1)), -1);

    // The settings page slides in; its defaults clear the lock.
    WidgetClicks::ClickCenter(form->btnset);
    PopupConfig* settings = popup->GetConfigPage();
    ASSERT_TRUE(WaitFor([settings] { return settings->isVisible(); }));
    QSignalSpy handedBack(settings, &PopupConfig::SigLayoutChanged);
    WidgetClicks::ClickCenter(settings->GetForm()->btndefault);
    EXPECT_FALSE(Option().lockLayout);
    EXPECT_FALSE(form->locklayout->isChecked()) << "the box still shows a lock the settings no longer hold";
    // the box's change went through OnLayoutLock, which handed the lock back with the grid shown
    ASSERT_EQ(handedBack.size(), 1);
    EXPECT_FALSE(handedBack.first().at(0).toBool());
    EXPECT_EQ(handedBack.first().at(1).toInt(), 1);

    // Unlocked, the next channel grows the grid beside the one shown.
    Option().enabled = true;
    Option().channels = {{int(m_yard), 3}};
    Alarm(popup, m_yard, 3);
    EXPECT_EQ(popup->GetGrid().CellCount(), 4);
    EXPECT_EQ(popup->GetGrid().Find(Key(int(m_yard), 2)), 0);
    EXPECT_EQ(popup->GetGrid().Find(Key(int(m_yard), 3)), 1);
}

TEST_F(AlarmWindowsTest, ACellClosesWhenItsTimeRunsOutAndEscapeWithoutModifiersClosesTheWindow)
{
    Option().autoCloseSeconds = 1;
    AlarmPopup* popup = Open();
    Alarm(popup, m_yard, 1);
    Option().autoCloseSeconds = kCloseSeconds;
    Alarm(popup, m_yard, 2);
    ASSERT_EQ(popup->GetGrid().CellCount(), 4);
    ASSERT_EQ(popup->CellTimer(0)->interval(), 1000);
    ASSERT_EQ(popup->CellTimer(1)->interval(), kCloseSeconds * 1000);
    // The first channel's second runs out: the grid shrinks to the one left, now in cell 0.
    ASSERT_TRUE(WaitFor([popup] { return popup->GetGrid().Ages().size() == 1; }));
    EXPECT_EQ(popup->GetGrid().CellCount(), 1);
    EXPECT_EQ(popup->GetGrid().Find(Key(int(m_yard), 2)), 0);
    EXPECT_TRUE(popup->isVisible());

    // Escape with Ctrl leaves it; Escape alone closes it, empty.
    QTest::keyClick(popup, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetGrid().Ages().size(), 1u);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->GetGrid().Ages().empty());
    EXPECT_EQ(Timers(popup), 0);
}

TEST_F(AlarmWindowsTest, ALockedSplitNumberThatIsNoGridSizeStartsAtTheNextGridSize)
{
    // a settings file edited by hand
    Option().lockLayout = true;
    Option().lockedWindowCount = 6;
    AlarmPopup* popup = Open();
    EXPECT_EQ(popup->GetGrid().CellCount(), 9);
    EXPECT_EQ(popup->GetPanel()->GetSplitLayout().GetCellCount(), 9);
    EXPECT_TRUE(popup->GetForm()->locklayout->isChecked());
}

TEST_F(AlarmWindowsTest, TheAlarmPreviewsWindowsDoNotGoFullScreen)
{
    AlarmPreview preview(m_server);
    preview.show();
    preview.Preview(QStringLiteral("%1_1").arg(m_yard), QStringLiteral("Yard cam 1_Yard  Motion detection"));
    AlarmPreviewPanel* panel = preview.GetPanel();
    ASSERT_EQ(panel->GetSplitLayout().GetCellCount(), 1);
    Cell* window = panel->GetCellByIndex(0);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->isVisible(); }));

    // The operator double-clicks the only window, where it is painted.
    const QPoint middle = window->rect().center();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, middle);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->TestState(CELL_STATE_FULLSCREEN));
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->window(), &preview) << "the window left its corner";

    // Two by two, a double-click still enlarges a window inside the preview.
    preview.Preview(QStringLiteral("%1_1,%1_2").arg(m_yard), QStringLiteral("two"));
    ASSERT_EQ(panel->GetSplitLayout().GetCellCount(), 4);
    Cell* first = panel->GetCellByIndex(0);
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    EXPECT_TRUE(first->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_EQ(first->window(), &preview);
    preview.OnClose();
}
