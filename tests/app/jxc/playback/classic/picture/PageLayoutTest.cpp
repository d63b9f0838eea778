/*
 * Drives the picture page's layout through clicks and checks what the user would see. One test
 * follows the result list from its dock into a pop-out window and back, with a table column that
 * widens and narrows on the way. The other opens the layout picker and chooses a built-in layout,
 * a saved one and one that cannot be placed. Signal spies count the announcements, so a repeated
 * or absent signal fails a test just as a wrong final state does.
 */
#include "PictureFixture.h"

#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxPagePlayback.h"
#include "preview/layout/ViewSelectWnd.h"

#include "ui_picviewerctrl.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/TableView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class PageLayoutTest : public PictureFixture
{
protected:
    // Looks the button up by object name inside the result container, and gives null when no child
    // has that name.
    static QPushButton* TitleButton(UxPagePlayback* layout, const char* name)
    {
        return layout->ResultContainer()->findChild<QPushButton*>(QLatin1String(name));
    }
};

TEST_F(PageLayoutTest, ResultsPopOutWideAndDockAgainNarrow)
{
    auto page = PageWithPictures({1});
    UxPagePlayback* layout = page->Layout();
    // the last column stretches to the table: the ones before it show the form
    ZODUD::TableView* table = page->Results()->Table();
    ASSERT_TRUE(layout->ResultContainer()->IsAnchored());
    // This column is 170 wide while docked and 360 while popped out, so its width shows at each
    // step that the table followed the container.
    EXPECT_EQ(table->columnWidth(2), 170);
    QSignalSpy popped(layout, &UxPagePlayback::SigResultPop);
    QSignalSpy collapsed(layout, &UxPagePlayback::SigResultCollaped);
    QTest::mouseClick(TitleButton(layout, "m_btnpop"), Qt::LeftButton);
    EXPECT_EQ(popped.count(), 1);
    EXPECT_TRUE(layout->IsResultPopped());
    EXPECT_FALSE(layout->ResultContainer()->IsAnchored());
    EXPECT_EQ(page->Results()->width(), UxPagePlayback::kPopWidth);
    EXPECT_EQ(table->columnWidth(2), 360);
    // the pop-out window closes: narrow again; the list button docks the results at 480
    layout->PopWindow()->close();
    // At least one: closing the window must announce the collapse, but the number of announcements
    // is left open.
    EXPECT_GE(collapsed.count(), 1);
    EXPECT_EQ(table->columnWidth(2), 170);
    QTest::mouseClick(page->Layout()->GetViewerCtrl()->Form()->tbdwonlist, Qt::LeftButton);
    EXPECT_TRUE(layout->ResultContainer()->IsAnchored());
    EXPECT_EQ(page->Results()->width(), PageImageViewer::kResultWidth);
    // the results themselves came back into the dock
    EXPECT_EQ(page->Results()->parentWidget(), layout->ResultContainer());
    EXPECT_TRUE(page->Results()->isVisible());
    // and go out and back again
    QTest::mouseClick(TitleButton(layout, "m_btnpop"), Qt::LeftButton);
    // The spy has counted since the start of the test, so the second pop-out makes 2.
    EXPECT_EQ(popped.count(), 2);
    EXPECT_TRUE(layout->IsResultPopped());
    EXPECT_TRUE(page->Results()->isVisible());
    // Here the window is still open when the list button is pressed, so docking itself has to hide
    // it. In the first round the window had been closed beforehand.
    QTest::mouseClick(page->Layout()->GetViewerCtrl()->Form()->tbdwonlist, Qt::LeftButton);
    EXPECT_FALSE(layout->PopWindow()->isVisible());
    EXPECT_TRUE(layout->ResultContainer()->IsAnchored());
    EXPECT_EQ(page->Results()->parentWidget(), layout->ResultContainer());
    EXPECT_TRUE(page->Results()->isVisible());
    // a press elsewhere on the page hides them
    QTest::mouseClick(layout, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(layout->ResultContainer()->IsAnchored());
}

TEST_F(PageLayoutTest, LayoutPickerOpensAndClosesAndSetsThePanels)
{
    auto page = PageWithPictures({1});
    UxPagePlayback* layout = page->Layout();
    // Opening or closing the picker must not count. The total ends at 2: one for the nine panels
    // and one for the saved pair.
    QSignalSpy changed(layout, &UxPagePlayback::SigPanelLayoutChanged);
    // the bar keeps its layout button hidden; its slot opens the picker
    PictureViewerCtrl* bar = layout->GetViewerCtrl();
    EXPECT_FALSE(bar->Form()->tbgrid->isVisible());
    // A hidden button cannot be clicked, so the slot is called by name, and invokeMethod returns
    // false if no slot has that name. A failed ASSERT leaves only the lambda, so the test relies
    // on the visibility checks after the calls.
    const auto pick = [bar] { ASSERT_TRUE(QMetaObject::invokeMethod(bar, "OnSelectGridLayout")); };
    pick();
    ASSERT_TRUE(layout->Picker()->isVisible());
    // asked again: closed without placing it again
    pick();
    EXPECT_FALSE(layout->Picker()->isVisible());
    pick();
    ASSERT_TRUE(layout->Picker()->isVisible());
    QTest::mouseClick(layout->Picker()->findChild<QToolButton*>(QStringLiteral("btnViews9")), Qt::LeftButton);
    EXPECT_EQ(layout->GetViewerPanel()->GetGridCount(), 9);
    ASSERT_EQ(changed.count(), 1);
    // a saved layout: the picker offers one button for it, and that button sets it
    RefPtr<IVMSDataPanelLayout> saved(IVMSDataPanelLayout::CreateObject());
    saved->SetName(QStringLiteral("Pair"));
    saved->SetWidth(2);
    saved->SetHeight(1);
    // The first number of a cell is its column: {1, 0, 1, 1} fits a grid 2 wide and 1 high only
    // that way.
    saved->SetLayout({{0, 0, 1, 1}, {1, 0, 1, 1}});
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, saved.get()), 0);
    // Choosing nine panels must have closed the picker, or this call would close it and the next
    // check would fail. The layout was stored after the page was built, so the picker has to read
    // the saved ones later than that.
    pick();
    ASSERT_TRUE(layout->Picker()->isVisible());
    auto* first = layout->Picker()->findChild<QToolButton*>(QStringLiteral("btnCustomized1"));
    ASSERT_TRUE(first && first->isVisible());
    // The button for an unused place exists but is hidden; findChild would otherwise give null
    // here.
    EXPECT_FALSE(layout->Picker()->findChild<QToolButton*>(QStringLiteral("btnCustomized2"))->isVisible());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(layout->GetViewerPanel()->GetGridCount(), 2);
    EXPECT_FALSE(layout->CurrentLayout().IsSysLayout());
    EXPECT_EQ(changed.count(), 2);
    // a saved layout with more windows than its grid holds changes nothing
    RefPtr<IVMSDataPanelLayout> broken(IVMSDataPanelLayout::CreateObject());
    broken->SetName(QStringLiteral("Broken"));
    broken->SetWidth(1);
    broken->SetHeight(1);
    // Three windows share the only cell of a 1 by 1 grid.
    broken->SetLayout({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, broken.get()), 0);
    // Kept from before the click, since the panel count of 2 alone would not prove that the same
    // layout is still set.
    const uint32_t shown = layout->CurrentLayout().GetLayoutID();
    pick();
    ASSERT_TRUE(layout->Picker()->isVisible());
    auto* second = layout->Picker()->findChild<QToolButton*>(QStringLiteral("btnCustomized2"));
    // The unusable layout is still offered; it is refused only when chosen.
    ASSERT_TRUE(second && second->isVisible());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(layout->GetViewerPanel()->GetGridCount(), 2);
    EXPECT_EQ(layout->CurrentLayout().GetLayoutID(), shown);
    EXPECT_EQ(changed.count(), 2);
}
