// The quick event dock at the bottom of a main window, by mouse: its direction button opens and closes it,
// a press outside closes an open dock unless it is pinned, and the pin opens a closed dock pinned; its sound
// box follows the linkage's sound switch from the start.
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/dock/EventDock.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
constexpr int kWaitMs = 5000;

void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
} // namespace

TEST(EventDockTest, TheDockOpensByItsButtonsAndAPressOutsideClosesItUnlessPinned)
{
    QMainWindow window;
    auto* centre = new QLabel(QStringLiteral("live view"));
    window.setCentralWidget(centre);
    auto* dock = new EQADockWidget();
    auto* bar = new EQATitleBar(dock, true);
    dock->SetTitleBar(bar);
    dock->setWidget(new QLabel(QStringLiteral("events")));
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->Collapse();
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(dock->IsExpanded());
    auto* direction = bar->findChild<QToolButton*>(QStringLiteral("btnDirection"));
    auto* pin = bar->findChild<QPushButton*>(QStringLiteral("eqapinbutton"));
    const auto expanded = [dock](bool want) {
        return QTest::qWaitFor([dock, want] { return dock->IsExpanded() == want; }, kWaitMs);
    };

    // The direction button opens the dock, unpinned; a press on the live view closes it.
    Click(direction);
    ASSERT_TRUE(expanded(true));
    EXPECT_EQ(dock->height(), EQADockWidget::kExpandedHeight);
    EXPECT_FALSE(bar->IsUp());
    EXPECT_EQ(bar->GetPinState(), EQATitleBar::Unpinned);
    Click(centre);
    ASSERT_TRUE(expanded(false));
    EXPECT_TRUE(bar->IsUp());

    // The pin opens the closed dock pinned: a press outside leaves it open.
    Click(pin);
    ASSERT_TRUE(expanded(true));
    EXPECT_EQ(bar->GetPinState(), EQATitleBar::Pinned);
    Click(centre);
    // a close would have set the title bar's height at once
    EXPECT_EQ(dock->maximumHeight(), EQADockWidget::kExpandedHeight);
    EXPECT_TRUE(dock->IsExpanded());
    // Unpinned again, the next press outside closes it; the direction button closes it too.
    Click(pin);
    EXPECT_EQ(bar->GetPinState(), EQATitleBar::Unpinned);
    Click(centre);
    ASSERT_TRUE(expanded(false));
    Click(direction);
    ASSERT_TRUE(expanded(true));
    Click(direction);
    ASSERT_TRUE(expanded(false));
}

// The dock made after the sound was turned off shows it off; the switch turned on again checks the box.
TEST(EventDockTest, TheSoundBoxStartsAsTheSoundSwitchStands)
{
    IVMSLinkAgeManager manager;
    IVMSLinkAgeManager::SetInstance(&manager);
    manager.SetFunc(manager.GetFunc() & ~IVMSLinkAgeManager::kSoundFlag);
    EQADockWidget dock;
    auto* bar = new EQATitleBar(&dock, true);
    dock.SetTitleBar(bar);
    auto* sound = bar->findChild<QCheckBox*>(QStringLiteral("btnaudio"));
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isChecked());
    manager.SetFunc(manager.GetFunc() | IVMSLinkAgeManager::kSoundFlag);
    EXPECT_TRUE(sound->isChecked());
    IVMSLinkAgeManager::SetInstance(nullptr);
}
