// The help centre: its guide pages, the pages its buttons open and the rights that enable them; its help
// section stays hidden.
#include "SettingsFixture.h"

#include "settings/PageHelpCenter.h"
#include "settings/SettingsText.h"

#include "ui_PageHelpCenter.h"

#include <QSignalSpy>
#include <QTest>

using HelpCenterTest = SettingsFixture;

// The widget is driven by mouse clicks on the real form, so the checks cover the page's own wiring
// as well as its start state.
TEST_F(HelpCenterTest, GuidePagesAndTheirButtons)
{
    PageHelpCenter page;
    Ui::PageHelpCenter* form = page.GetForm();
    EXPECT_EQ(page.GetId(), 205);
    EXPECT_EQ(page.title(), SettingsText("K2507_HelpTitle"));
    EXPECT_EQ(form->stackedWidget->currentIndex(), 0);
    // The stack's width follows its page: 280 at index 0 and 430 at index 3, and the return button
    // must bring both values back.
    EXPECT_EQ(form->stackedWidget->width(), 280);
    // The page is never shown, so isVisible() would be false for every button; isHidden() reports
    // only what was hidden explicitly.
    EXPECT_TRUE(form->btnFaceOperation->isHidden());
    EXPECT_TRUE(form->label_help_title->isHidden());
    EXPECT_TRUE(form->btnHelp->isHidden());
    EXPECT_FALSE(form->btnPlayer->isHidden());

    QTest::mouseClick(form->btnVideoOperation, Qt::LeftButton);
    EXPECT_EQ(form->stackedWidget->currentIndex(), 3);
    EXPECT_EQ(form->stackedWidget->width(), 430);
    // The spies start after the category click, so the counts below cover the guide buttons alone.
    QSignalSpy opened(&page, &PageHelpCenter::SignalOpenPage);
    QSignalSpy mainView(&page, &PageHelpCenter::SignalOpenMainView);
    QTest::mouseClick(form->btnRecord, Qt::LeftButton);
    // The preview guide has no page number and raises SignalOpenMainView, which is why two clicks
    // leave just one entry in opened.
    QTest::mouseClick(form->btnPreview, Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toInt(), 104);
    EXPECT_EQ(mainView.count(), 1);
    EXPECT_EQ(form->stackedWidget->currentIndex(), 3); // the centre stays on its guide page

    QTest::mouseClick(form->btnReturn2, Qt::LeftButton);
    EXPECT_EQ(form->stackedWidget->currentIndex(), 0);
    EXPECT_EQ(form->stackedWidget->width(), 280);
    QTest::mouseClick(form->btnDeviceOperation, Qt::LeftButton);
    QTest::mouseClick(form->btnGroup, Qt::LeftButton);
    EXPECT_EQ(opened.last().first().toInt(), 3);
}

TEST_F(HelpCenterTest, RightsEnableTheButtons)
{
    PageHelpCenter page;
    // The rights change after the page is built, so they are applied by hand in the next line
    // before the buttons are read.
    SetUser({15});
    page.OnApplyPermissionRoles();
    Ui::PageHelpCenter* form = page.GetForm();
    // Right 15 belongs to the group guide, and one enabled guide is enough to enable its category.
    EXPECT_TRUE(form->btnDeviceOperation->isEnabled());
    EXPECT_FALSE(form->btnDevice->isEnabled());
    EXPECT_TRUE(form->btnGroup->isEnabled());
    EXPECT_FALSE(form->btnVideoOperation->isEnabled());
    EXPECT_FALSE(form->smartLPR->isEnabled());
}
