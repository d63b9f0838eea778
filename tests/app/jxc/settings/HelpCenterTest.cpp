// The help centre: its guide pages, the pages its buttons open, the rights that enable them, and the
// client's own guide shown from the resource bundle.
#include "SettingsFixture.h"

#include "settings/PageHelpCenter.h"
#include "settings/SettingsText.h"
#include "settings/help/HelpDocument.h"

#include "ui_PageHelpCenter.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

using HelpCenterTest = SettingsFixture;

TEST_F(HelpCenterTest, GuidePagesAndTheirButtons)
{
    PageHelpCenter page;
    Ui::PageHelpCenter* form = page.GetForm();
    EXPECT_EQ(page.GetId(), 205);
    EXPECT_EQ(page.title(), SettingsText("K2507_HelpTitle"));
    EXPECT_EQ(form->stackedWidget->currentIndex(), 0);
    EXPECT_EQ(form->stackedWidget->width(), 280);
    EXPECT_TRUE(form->btnFaceOperation->isHidden());

    QTest::mouseClick(form->btnVideoOperation, Qt::LeftButton);
    EXPECT_EQ(form->stackedWidget->currentIndex(), 3);
    EXPECT_EQ(form->stackedWidget->width(), 430);
    QSignalSpy opened(&page, &PageHelpCenter::SignalOpenPage);
    QSignalSpy mainView(&page, &PageHelpCenter::SignalOpenMainView);
    QTest::mouseClick(form->btnRecord, Qt::LeftButton);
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
    SetUser({15});
    page.OnApplyPermissionRoles();
    Ui::PageHelpCenter* form = page.GetForm();
    EXPECT_TRUE(form->btnDeviceOperation->isEnabled());
    EXPECT_FALSE(form->btnDevice->isEnabled());
    EXPECT_TRUE(form->btnGroup->isEnabled());
    EXPECT_FALSE(form->btnVideoOperation->isEnabled());
    EXPECT_FALSE(form->smartLPR->isEnabled());
}

TEST_F(HelpCenterTest, TheGuideShipsWithTheClient)
{
    PageHelpCenter page;
    page.resize(1113, 666);
    page.show();
    Ui::PageHelpCenter* form = page.GetForm();
    EXPECT_TRUE(form->btnHelp->isVisible());
    QTest::mouseClick(form->btnHelp, Qt::LeftButton);
    HelpDocument* document = page.GetHelpDocument();
    ASSERT_NE(document, nullptr);
    QTextBrowser* browser = document->GetBrowser();
    EXPECT_EQ(browser->source().scheme(), QStringLiteral("qrc"));
    EXPECT_FALSE(browser->openExternalLinks());
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("VMS Client guide")));
    for (const char* area :
         {"Device management", "System configuration", "Exporting and importing", "Alarm pop-up"})
        EXPECT_TRUE(text.contains(QLatin1String(area))) << area;
    // Its links stay inside the guide.
    browser->setSource(QUrl(QStringLiteral("qrc:/res/help/index.html#backup")));
    EXPECT_EQ(browser->source().scheme(), QStringLiteral("qrc"));
    document->close();
}
