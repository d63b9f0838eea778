#include "PictureFixture.h"

#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxPagePlayback.h"
#include "preview/layout/ViewSelectWnd.h"

#include "ui_picviewerctrl.h"

#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/TableView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class PageLayoutTest : public PictureFixture
{
protected:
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
    EXPECT_GE(collapsed.count(), 1);
    EXPECT_EQ(table->columnWidth(2), 170);
    QTest::mouseClick(page->Layout()->GetViewerCtrl()->Form()->tbdwonlist, Qt::LeftButton);
    EXPECT_TRUE(layout->ResultContainer()->IsAnchored());
    EXPECT_EQ(page->Results()->width(), PageImageViewer::kResultWidth);
    // a press elsewhere on the page hides them
    QTest::mouseClick(layout, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(layout->ResultContainer()->IsAnchored());
}

TEST_F(PageLayoutTest, LayoutPickerOpensAndClosesAndSetsThePanels)
{
    auto page = PageWithPictures({1});
    UxPagePlayback* layout = page->Layout();
    QSignalSpy changed(layout, &UxPagePlayback::SigPanelLayoutChanged);
    QToolButton* grid = layout->GetViewerCtrl()->Form()->tbgrid;
    QTest::mouseClick(grid, Qt::LeftButton);
    ASSERT_TRUE(layout->Picker()->isVisible());
    // pressed again: closed without placing it again
    layout->OnSelectPanelLayout(grid->mapToGlobal(QPoint(0, 0)), PictureViewerCtrl::kMaxLayoutWindows, true);
    EXPECT_FALSE(layout->Picker()->isVisible());
    QTest::mouseClick(grid, Qt::LeftButton);
    ASSERT_TRUE(layout->Picker()->isVisible());
    QTest::mouseClick(layout->Picker()->findChild<QToolButton*>(QStringLiteral("btnViews9")), Qt::LeftButton);
    EXPECT_EQ(layout->GetViewerPanel()->GetGridCount(), 9);
    ASSERT_EQ(changed.count(), 1);
    // a saved layout past the end of the list changes nothing
    QMetaObject::invokeMethod(layout, "_on_customized_grid", Q_ARG(uint, 5));
    EXPECT_EQ(layout->GetViewerPanel()->GetGridCount(), 9);
    EXPECT_EQ(changed.count(), 1);
}
