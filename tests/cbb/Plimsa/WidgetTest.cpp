/*
 * Exercises five parts of the widget library in memory, without showing a window. The tests build
 * the widgets on the stack, drive them through their public functions or simulated keys, and read
 * the result back from the same object. The permission test differs: it works on static functions,
 * so the rights it applies outlive the call, and it ends by applying an empty set.
 */
#include "Plimsa/DateEdit.h"
#include "Plimsa/IPEditWidget.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/PageBase.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

TEST(WidgetTest, IpEditConvertsAndRejects)
{
    EXPECT_EQ(ZODUD::IPEditWidget::IPV4StringToInteger(QStringLiteral("192.168.1.2")), 0xC0A80102u);
    // Refused text converts to 0, here for an octet above 255 and below for three octets instead
    // of four.
    EXPECT_EQ(ZODUD::IPEditWidget::IPV4StringToInteger(QStringLiteral("300.1.1.1")), 0u);
    EXPECT_EQ(ZODUD::IPEditWidget::IPV4StringToInteger(QStringLiteral("10.1.1")), 0u);
    ZODUD::IPEditWidget edit;
    edit.setText(QStringLiteral("10.0.0.7"));
    EXPECT_EQ(edit.text(), QStringLiteral("10.0.0.7"));
    edit.setText(QStringLiteral("garbage"));
    // Refused text leaves the field empty; the valid address set before it does not stay.
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST(WidgetTest, RangeEditRefusesOutOfRange)
{
    LineEditByLimit edit;
    edit.setRange(0, 600);
    // Keys arrive one at a time: 6, 60 and 600 lie within 0 to 600, while the last key would make
    // 6001 and is dropped.
    QTest::keyClicks(&edit, QStringLiteral("6001"));
    EXPECT_EQ(edit.text(), QStringLiteral("600"));
}

TEST(WidgetTest, PermissionsFollowAppliedRights)
{
    QMap<int, QList<__AolAct>> rights;
    rights[1] = {__AolAct{true, 7, 0, 0}};
    rights[9] = {__AolAct{true, 12, 3, 0}};
    ZODUD::VMSPermWidget::ApplyUserAOL(rights, 2);
    EXPECT_TRUE(ZODUD::VMSPermWidget::VerifyUserPermission(1));
    EXPECT_TRUE(ZODUD::VMSPermWidget::VerifyUserPermission(1, __AolAct{true, 7, 0, 0}));
    // The act has to match the granted one: 8 is asked for where 7 was granted, and below only the
    // last number differs.
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(1, __AolAct{true, 8, 0, 0}));
    EXPECT_TRUE(ZODUD::VMSPermWidget::VerifyUserPermission(9, __AolAct{true, 12, 3, 0}));
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(9, __AolAct{true, 12, 3, 1}));
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(0));
    // Applying replaces the rights held so far and does not merge with them, so right 1 is gone.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 3);
    EXPECT_FALSE(ZODUD::VMSPermWidget::VerifyUserPermission(1));
}

TEST(WidgetTest, FixedMainTabIsNeverRemoved)
{
    ZODUD::PageMainWindow window;
    // Declared after the window, both pages are destroyed before it; a Qt parent deletes its
    // remaining children, which must not happen to objects on the stack.
    ZODUD::PageBase panel(100);
    ZODUD::PageBase page(104);
    panel.SetLabelText(QStringLiteral("Panel"));
    // The panel takes tab 0, so the page opened later gets index 1. Both closing calls below rely
    // on these positions.
    window.GetTabWidget()->addCustomTab(&panel, QIcon(), panel.title());
    window.GetTabBar()->SetFixMainTab(true);
    window.OnPageOpened(&page);
    EXPECT_TRUE(window.IsPageOpened(&page));
    EXPECT_TRUE(page.IsOpened());
    EXPECT_EQ(window.GetPageById(104), &page);
    window.OnPageClosing(0);
    EXPECT_EQ(window.GetPageIndex(&panel), 0);
    window.OnPageClosing(1);
    EXPECT_FALSE(window.IsPageOpened(&page));
    EXPECT_FALSE(page.IsOpened());
    EXPECT_EQ(window.Sibling(), &window);
}

TEST(WidgetTest, DateEditCalendarPicksADayOrNothing)
{
    ZODUD::DateEdit edit;
    EXPECT_EQ(edit.GetSelectionMode(), ZODUD::DateEdit::kSelectDay);
    edit.SetSelectionMode(ZODUD::DateEdit::kSelectNothing);
    EXPECT_EQ(edit.calendarWidget()->selectionMode(), QCalendarWidget::NoSelection);
    edit.SetSelectionMode(ZODUD::DateEdit::kSelectDay);
    EXPECT_EQ(edit.calendarWidget()->selectionMode(), QCalendarWidget::SingleSelection);
    // a mode the edit does not know picks a day
    edit.SetSelectionMode(7);
    EXPECT_EQ(edit.GetSelectionMode(), ZODUD::DateEdit::kSelectDay);
}
