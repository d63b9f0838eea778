/*
 * Checks that clicks and calls in the navigation box lead to the right client widget, and that a
 * helper panel stays docked to its host. TwoTabPage sets up both kinds of tab, one with a client
 * bound to its header and one with sub-items. Selections made by a click or by SetCurrentTab
 * arrive in OnTbSelected, which records them so that the test can count them.
 */
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/CombineWidget.h"
#include "Plimsa/CommonInfoTile.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/MenuButton.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxNavigator2.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class TwoTabPage : public CombineWidget
{
public:
    TwoTabPage() : CombineWidget(109)
    {
        CombineToolBox* box = GetNavigationBox();
        // Tab 0: one client bound to the header, with a heading entry as the pages make it.
        ZODUD::ToolBoxWidget* first = box->AddItem(QString(), QStringLiteral("Events"));
        ZODUD::ToolBoxNavigator2::BindClient(first->GetHeader(), &events);
        ZODUD::MenuButton* heading = box->GetIconBtn(0)->addmainitem(QStringLiteral("Events"));
        heading->SetTabIndex(0);
        // -1 means the tab as a whole. The entry passes its two indexes on in clicked(int, int),
        // which is connected to SetCurrentTab.
        heading->SetSubIndex(-1);
        connect(heading, SIGNAL(clicked(int, int)), box, SLOT(SetCurrentTab(int, int)));
        // Tab 1: two sub-items without tile entries.
        ZODUD::ToolBoxWidget* second = box->AddItem(QString(), QStringLiteral("Settings"));
        second->addItem(&general, QStringLiteral("General"));
        second->addItem(&video, QStringLiteral("Video"));
    }
    void OnTbSelected(QWidget* client) override
    {
        CombineWidget::OnTbSelected(client);
        selected.append(client);
    }

    // Members are destroyed before the base class, and a destroyed widget leaves its parent, so Qt
    // does not delete these labels a second time.
    QLabel events, general, video;
    QList<QWidget*> selected;
};
} // namespace

TEST(NavigationBoxTest, HeaderAndSubItemClicksSelectTheirClients)
{
    TwoTabPage page;
    CombineToolBox* box = page.GetNavigationBox();
    // Watches the heading entry, to show that a click on the tab's header is passed on through it.
    QSignalSpy menu(box->GetIconBtn(0)->GetMainItem(), SIGNAL(clicked(int, int)));

    QTest::mouseClick(box->GetToolBox()->GetTab(0)->GetHeader(), Qt::LeftButton);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 0);
    EXPECT_EQ(menu.at(0).at(1).toInt(), -1);
    EXPECT_EQ(page.GetClientWidget(), &page.events);

    QTest::mouseClick(box->GetToolBox()->GetTab(1)->GetItemButton(1), Qt::LeftButton);
    EXPECT_EQ(page.GetClientWidget(), &page.video);
    EXPECT_EQ(box->GetCurrentTab(), 1);
    EXPECT_EQ(box->GetCurrentSub(), 1);

    box->SetCurrentTab(1, -1); // whole tab: its first sub-item
    EXPECT_EQ(page.GetClientWidget(), &page.general);
    box->SetCurrentTab(0, 0); // sub 0 of a tab without sub-items: the tab's own client
    EXPECT_EQ(page.GetClientWidget(), &page.events);
    EXPECT_EQ(box->GetCurrentTab(), 0);
    box->SetCurrentTab(1, -1);
    box->SetEnable(1, 0, false);
    EXPECT_FALSE(box->GetToolBox()->GetTab(1)->GetItemButton(0)->isEnabled());
    box->SetCurrentTab(5, 0); // no such tab: nothing changes
    // The five selections are events, video, general, events and general. Disabling a sub-item and
    // asking for tab 5 add none.
    EXPECT_EQ(page.selected.size(), 5);
}

TEST(NavigationBoxTest, HelperDocksAtTheHostEdgeAndKeepsTheClientWhenAsked)
{
    QWidget page;
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* editor = new QLabel(QStringLiteral("editor"));
    editor->setMinimumWidth(300);
    // Turns null by itself if the helper deletes the label, which a plain pointer could not show.
    QPointer<QLabel> alive(editor);

    ZODUD::HelperContainer* helper =
        ZODUD::HelperWidget::RaiseHelper(&page, editor, true, Qt::WindowCloseButtonHint, 1, true);
    ASSERT_TRUE(helper->isVisible());
    EXPECT_TRUE(helper->IsAnchored());
    EXPECT_EQ(helper->geometry().right(), page.rect().right());
    EXPECT_EQ(helper->height(), 600);
    // The helper has to follow its host: the right edge moves from 799 to 899 and the height from
    // 600 to 500.
    page.resize(900, 500);
    EXPECT_EQ(helper->geometry().right(), page.rect().right());
    EXPECT_EQ(helper->height(), 500);

    // With this set, OnClose only hides the helper, so the object stays valid and Ajust2Fit can
    // show it again.
    helper->SetCloseHide(true);
    helper->OnClose();
    EXPECT_FALSE(helper->IsAnchored());
    helper->Ajust2Fit(true);
    EXPECT_TRUE(helper->isVisible());

    // Must come before the delete: the label is then released without a parent, and the test has
    // to delete it itself.
    helper->SetAutoDeleteClient(false);
    delete helper;
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(alive->parent(), nullptr);
    delete editor;
}
