/*
 * Tests the paging bar in two settings, alone and attached to a VMSPagedFilterModel. PagedTable
 * connects source rows, paged model and bar; the tests then click the bar's buttons or type into
 * its field, finding these children by object name. Results are checked at three points: the bar's
 * own numbers, the rows the model lets through, and the signals caught by a QSignalSpy.
 */
#include "Plimsa/PageNavigator.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ZODUD::PageNavigator;

namespace {
// In ascending order, as the size selection below expects the standard sizes.
const QList<int> kStandard{10, 20, 50, 100, 200, 500, 1000};

// A table of rows behind the paged model, with the bar attached.
struct PagedTable
{
    // Members are destroyed in reverse order: the bar goes first, then the paged model, then the
    // source, so no object outlives the one it refers to.
    QStandardItemModel source;
    VMSPagedFilterModel proxy;
    PageNavigator bar{nullptr, 0, 20, 1};

    explicit PagedTable(int rows)
    {
        for (int i = 0; i < rows; ++i)
            source.appendRow(new QStandardItem(QString::number(i)));
        // The source is filled before it is attached, and the bar is told the row count last, when
        // the model it pages through is complete.
        proxy.setSourceModel(&source);
        bar.SetPagedModel(&proxy);
        bar.OnItemCountlChanged(rows);
    }
    QComboBox* Sizes() { return bar.findChild<QComboBox*>(QStringLiteral("cbCountPerPage")); }
    QLineEdit* Field() { return bar.findChild<QLineEdit*>(QStringLiteral("edtCurrentPage")); }
    void Click(const char* name)
    {
        // The name has to be that of a button in the bar, since findChild gives null for an
        // unknown one.
        QTest::mouseClick(bar.findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
    }
};
} // namespace

TEST(PageNavigator, PageSizeSelectionWalk)
{
    struct Case
    {
        int size;
        int index;
        int result;
    };
    // A size between two standard ones falls to the lower: 30 gives 20 and 999 gives 500. Below
    // the smallest, 5 and 0 give 10. Above the largest, 2000 is kept as it is with index -1, as no
    // item stands for it.
    const Case cases[] = {{5, 0, 10},    {10, 0, 10},     {20, 1, 20},      {30, 1, 20}, {50, 2, 50},
                          {999, 5, 500}, {1000, 6, 1000}, {2000, -1, 2000}, {0, 0, 10}};
    for (const Case& c : cases) {
        const ZODUD::PageSizeSelection s = ZODUD::SelectPageSize(kStandard, c.size);
        EXPECT_EQ(s.index, c.index) << c.size;
        EXPECT_EQ(s.pageSize, c.result) << c.size;
    }
    EXPECT_EQ(ZODUD::SelectPageSize({}, 20).index, -1);
}

TEST(PageNavigator, ConstructionSelectsTheStandardItem)
{
    // The requested size is not kept when the list lacks it: asked for 30, the bar shows 20 and
    // also reports 20.
    for (const auto& [size, text] : {std::pair<int, const char*>{30, "20"}, {5, "10"}, {20, "20"}}) {
        PageNavigator bar(nullptr, 0, size, 1);
        EXPECT_EQ(bar.findChild<QComboBox*>()->currentText(), QLatin1String(text)) << size;
        EXPECT_EQ(bar.GetPageSize(), QString::fromLatin1(text).toInt());
        EXPECT_EQ(bar.height(), 40);
    }
}

// Empty list, one page, a partial last page, exact pages.
TEST(PageNavigator, PagingArithmeticAtTheEdges)
{
    struct Case
    {
        int rows;
        int pages;
        int rowsOnLast;
    };
    // With 20 rows a page, 45 rows make 20 + 20 + 5, so three pages with 5 on the last; 60 fill
    // three pages exactly. No rows still count as one page.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {20, 1, 20}, {21, 2, 1}, {45, 3, 5}, {60, 3, 20}};
    for (const Case& c : cases) {
        PagedTable t(c.rows);
        EXPECT_EQ(t.bar.GetItemCount(), c.rows);
        EXPECT_EQ(t.bar.GetPageCount(), c.pages) << c.rows;
        EXPECT_EQ(t.proxy.rowCount(), qMin(c.rows, 20));
        t.Click("btnLastPage");
        EXPECT_EQ(t.bar.GetCurrentPage(), c.pages);
        EXPECT_EQ(t.proxy.rowCount(), c.rowsOnLast) << c.rows;
        EXPECT_EQ(t.Field()->text(), QString::number(c.pages));
        t.Click("btnNextPage"); // beyond the last page the model keeps the last
        EXPECT_EQ(t.bar.GetCurrentPage(), c.pages);
        t.Click("btnFirstPage");
        EXPECT_EQ(t.bar.GetCurrentPage(), 1);
        // Going back from page 1 stays there, as going on from the last page does.
        t.Click("btnPriPage");
        EXPECT_EQ(t.bar.GetCurrentPage(), 1);
    }
}

TEST(PageNavigator, ButtonsMoveAndSignalTheNewPage)
{
    PagedTable t(45);
    // Created after the table, so signals sent while the table is set up are not counted.
    QSignalSpy changed(&t.bar, &PageNavigator::SignalPageChanged);
    t.Click("btnNextPage");
    ASSERT_EQ(changed.count(), 1);
    // The arguments are page count, new page and page size: 45 rows in pages of 20 give 3 pages,
    // now on the second.
    EXPECT_EQ(changed.at(0), (QVariantList{3, 2, 20}));
    // Page 2 begins with source row 20, counted from 0, and each row's text is its own number.
    EXPECT_EQ(t.proxy.index(0, 0).data().toString(), QStringLiteral("20"));
    EXPECT_EQ(t.bar.findChild<QLabel*>(QStringLiteral("lblTotalItem"))->text().contains(QStringLiteral("45")),
              true);
    EXPECT_TRUE(
        t.bar.findChild<QLabel*>(QStringLiteral("m_lblTotalPage"))->text().contains(QStringLiteral("3")));
}

TEST(PageNavigator, TypedPageOutsideTheRangeDoesNothing)
{
    PagedTable t(45);
    QSignalSpy changed(&t.bar, &PageNavigator::SignalPageChanged);
    // One above the three pages that 45 rows need.
    t.Field()->setText(QStringLiteral("4"));
    QTest::keyClick(t.Field(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 0);
    t.Field()->setText(QStringLiteral("3"));
    QTest::keyClick(t.Field(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(t.bar.GetCurrentPage(), 3);
    t.Field()->setText(QStringLiteral("x"));
    QTest::keyClick(t.Field(), Qt::Key_Return); // reads 0: the model decides, and keeps page 1
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(t.bar.GetCurrentPage(), 1);
}

TEST(PageNavigator, PageSizeChangeReturnsToPageOneWithoutPageSignal)
{
    PagedTable t(120);
    // 120 rows make six pages of 20; starting on the last makes the return to page 1 visible.
    t.Click("btnLastPage");
    QSignalSpy changed(&t.bar, &PageNavigator::SignalPageChanged);
    QSignalSpy sized(&t.bar, &PageNavigator::SignalPageSizeChanged);
    t.Sizes()->setCurrentIndex(t.Sizes()->findText(QStringLiteral("50")));
    EXPECT_EQ(sized.count(), 1);
    // A listener that reloads on page changes has to handle the size signal as well, because the
    // jump to page 1 is not announced.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(t.bar.GetPageSize(), 50);
    EXPECT_EQ(t.bar.GetCurrentPage(), 1);
    // 120 rows in pages of 50 give 50 + 50 + 20.
    EXPECT_EQ(t.bar.GetPageCount(), 3);
    EXPECT_EQ(t.proxy.rowCount(), 50);
}

TEST(PageNavigator, WithoutModelOnlyThePageSizeSignals)
{
    PageNavigator bar(nullptr, 0, 20, 1);
    QSignalSpy changed(&bar, &PageNavigator::SignalPageChanged);
    QSignalSpy sized(&bar, &PageNavigator::SignalPageSizeChanged);
    for (const char* name : {"btnFirstPage", "btnPriPage", "btnNextPage", "btnLastPage"})
        QTest::mouseClick(bar.findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
    bar.GotoPage(2);
    QTest::keyClick(bar.findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 0);
    // Item 3 of the standard sizes, counted from 0, is 100.
    bar.findChild<QComboBox*>()->setCurrentIndex(3);
    EXPECT_EQ(sized.count(), 1);
    EXPECT_EQ(bar.GetPageSize(), 100);
}

TEST(PageNavigator, PageCapacityOffersTenToFifty)
{
    PagedTable t(35);
    QSignalSpy sized(&t.bar, &PageNavigator::SignalPageSizeChanged);
    // Replaces the standard sizes and selects 10 in place of the 20 set before. The model follows,
    // 35 rows now making four pages, but no size signal is sent, so a caller has to ask for the
    // new size.
    t.bar.InitPageCapacity();
    QStringList items;
    for (int i = 0; i < t.Sizes()->count(); ++i)
        items << t.Sizes()->itemText(i);
    EXPECT_EQ(items, (QStringList{"10", "20", "30", "40", "50"}));
    EXPECT_EQ(t.Sizes()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(t.bar.GetPageSize(), 10);
    EXPECT_EQ(t.bar.GetPageCount(), 4);
    EXPECT_EQ(t.proxy.rowCount(), 10);
    EXPECT_EQ(sized.count(), 0);
}
