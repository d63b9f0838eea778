/*
 * Tests the parts of a table together: a model over device records, a proxy that filters and pages
 * it, a header with a check box and sortable columns, and a delegate that turns clicks in cells
 * into signals. MakeRows builds the records, SetupModelData hands them to the model, and Shown
 * reads them back through the general item model interface, so it works on the proxy too. The
 * header and delegate tests use a real view and wait until it is exposed, because the clicks are
 * aimed at positions that exist only after layout.
 */
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Rows are device records; column 1 the name, column 2 the address.
class NameModel : public VMSTableDataModel
{
public:
    NameModel()
    {
        // Headers are keyed by column and given as text keys; headerData returns the readable
        // text, so K0101_Name comes out as Name.
        m_headers = {{0, QString()}, {1, QStringLiteral("K0101_Name")}, {2, QStringLiteral("K0102_IP")}};
    }
    QVariant GetColumnData(IVMSData* record, int column) const override
    {
        // The cast is unchecked and holds because MakeRows, the source of all rows here, creates
        // only device records.
        auto* device = static_cast<IVMSDataDEV*>(record);
        if (column == 1)
            return device->GetName();
        if (column == 2)
            return device->GetAddress();
        return QVariant();
    }
};

// A model with a clear and a row count of its own, each reached through the base.
class CountingModel : public NameModel
{
public:
    void Clear(bool keepChecks = false) override
    {
        // Counts the call and then passes it on, so the rows really go and a test can check both.
        ++clears;
        NameModel::Clear(keepChecks);
    }
    int GetRowCount() const override { return NameModel::GetRowCount() + extra; }
    int clears = 0;
    int extra = 0;
};

// Builds one record per name with ids from 1 in list order, so row 0 has id 1. Callers pass on the
// bare pointer of a temporary, which lasts only to the end of that statement, and use the rows
// afterwards; that relies on the model keeping its own hold on them.
RefPtr<IVMSList> MakeRows(const QStringList& names)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    uint32_t id = 1;
    for (const QString& name : names) {
        RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
        device->SetID(id++);
        device->SetName(name);
        device->SetAddress(QStringLiteral("10.0.0.%1").arg(id));
        list->Add(device.get());
    }
    return list;
}

// Reads the name column of the rows the model reports, which for the paging proxy are those of the
// current page only.
QStringList Shown(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 1).data().toString());
    return names;
}
} // namespace

TEST(TableTest, CheckRoleAndCounts)
{
    NameModel model;
    model.SetupModelData(MakeRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}).get());
    QSignalSpy spy(&model, &VMSDataModel::SignalItemCheckStateChange);
    // Role 1256 carries a row's check state, both for writing here and for reading below.
    EXPECT_TRUE(model.setData(model.index(1, 0), true, 1256));
    EXPECT_EQ(model.index(1, 0).data(1256).toBool(), true);
    EXPECT_EQ(model.GetDetailCheckedCount(), 1);
    EXPECT_EQ(spy.count(), 1);
    model.SetAllItemCheckState(true);
    EXPECT_EQ(model.GetDetailCheckedCount(), 3);
    model.OnDelete(0);
    EXPECT_EQ(model.GetRowCount(), 2);
    // The search returns a row, not a record: with id 1 deleted from row 0, id 2 has moved up to
    // row 0.
    EXPECT_EQ(model.FindDataByID(2), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
}

TEST(TableTest, ClearAndRowCountAreASubclasssOwn)
{
    CountingModel model;
    model.SetupModelData(MakeRows({QStringLiteral("A"), QStringLiteral("B")}).get());
    // Calling through the base type shows that both methods are virtual; otherwise the subclass's
    // versions would be bypassed.
    VMSDataModel& base = model;
    model.extra = 1;
    EXPECT_EQ(base.GetRowCount(), 3);
    // Set back before the clear, so that the extra row cannot show in the count of zero expected
    // below.
    model.extra = 0;
    base.Clear();
    EXPECT_EQ(model.clears, 1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TableTest, FilterTakesTextLiterally)
{
    NameModel model;
    model.SetupModelData(MakeRows({QStringLiteral("Gate (north)"), QStringLiteral("C++ lab"),
                                   QStringLiteral("Cxx lab"), QStringLiteral("Hall")})
                             .get());
    VMSPagedFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilterColumns({1});
    struct Case
    {
        const char* text;
        QStringList expected;
    };
    // As a regular expression the first text would be invalid and the second would also match "Cxx
    // lab". Case is ignored, a row needs only one of the words separated by spaces, and the rows
    // keep the model's order: "hall gate" lists the gate first. An empty text lets every row
    // through.
    const Case cases[] = {
        {"(north", {QStringLiteral("Gate (north)")}},
        {"c++", {QStringLiteral("C++ lab")}},
        {"HALL", {QStringLiteral("Hall")}},
        {"hall gate", {QStringLiteral("Gate (north)"), QStringLiteral("Hall")}},
        {"",
         {QStringLiteral("Gate (north)"), QStringLiteral("C++ lab"), QStringLiteral("Cxx lab"),
          QStringLiteral("Hall")}},
    };
    for (const Case& c : cases) {
        proxy.SetFilterKeywords(QString::fromUtf8(c.text));
        EXPECT_EQ(Shown(proxy), c.expected) << c.text;
    }
}

TEST(TableTest, PagingFollowsFilterAndNavigation)
{
    NameModel model;
    QStringList names;
    // Two digits with a leading zero give cam00 to cam44, so the later filter "cam1" finds exactly
    // the ten names cam10 to cam19 and not cam01.
    for (int i = 0; i < 45; ++i)
        names.append(QStringLiteral("cam%1").arg(i, 2, 10, QLatin1Char('0')));
    model.SetupModelData(MakeRows(names).get());
    VMSPagedFilterModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetFilterColumns({1});
    // Pages count from 1. At 20 rows a page, 45 rows make three pages of 20, 20 and 5.
    proxy.SetPageInfo(1, 20);
    int items = 0, pages = 0, current = 0, size = 0;
    proxy.GetPageInfo(items, pages, current, size);
    EXPECT_EQ(items, 45);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(proxy.rowCount(), 20);
    current = 3;
    // The page number is passed in and corrected in place. Page 3 starts after 40 rows, so its
    // first row is cam40.
    proxy.Navigate2Page(VMSPagedFilterModel::NavGoto, current, pages, size, items);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(proxy.index(0, 1).data().toString(), QStringLiteral("cam40"));
    // A page past the end is brought back to the last one, so 9 becomes 3.
    current = 9;
    proxy.Navigate2Page(VMSPagedFilterModel::NavGoto, current, pages, size, items);
    EXPECT_EQ(current, 3);

    // The proxy stands on page 3 when the filter shrinks it to ten rows. They fit on one page, so
    // the current page must fall back to 1.
    proxy.SetFilterKeywords(QStringLiteral("cam1"));
    proxy.GetPageInfo(items, pages, current, size);
    EXPECT_EQ(items, 10);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(proxy.rowCount(), 10);
    // Inserted into the source model while the filter is on: the new name matches, so the proxy's
    // total must rise from 10 to 11 without a new call to set the filter.
    model.OnInsert(MakeRows({QStringLiteral("cam1x")})->At(0));
    proxy.GetPageInfo(items, pages, current, size);
    EXPECT_EQ(items, 11);
}

TEST(TableTest, HeaderTriStateAndClick)
{
    QTableView view;
    NameModel model;
    model.SetupModelData(MakeRows({QStringLiteral("a"), QStringLiteral("b")}).get());
    view.setModel(&model);
    auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // This connection is what carries a click on the header to the rows; the checked counts below
    // depend on it.
    QObject::connect(header, &ZODUD::TableHeaderView::checkStausChange, &model,
                     &VMSDataModel::SetAllItemCheckState);

    // The arguments are the checked rows and all rows: 0 means none, 1 some and 2 all. An empty
    // table gives 0, although there all of its zero rows are checked.
    EXPECT_EQ(ZODUD::TableHeaderView::StateFor(0, 2), 0);
    EXPECT_EQ(ZODUD::TableHeaderView::StateFor(1, 2), 1);
    EXPECT_EQ(ZODUD::TableHeaderView::StateFor(2, 2), 2);
    EXPECT_EQ(ZODUD::TableHeaderView::StateFor(0, 0), 0);

    // Starts from the partly checked state: the first click must check everything and the second
    // clear it. The spy is attached afterwards, so it counts only what the clicks send.
    header->setChecked(1);
    QSignalSpy spy(header, &ZODUD::TableHeaderView::checkStausChange);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->CheckBoxRect().center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(header->checkedState(), 2);
    EXPECT_EQ(model.GetDetailCheckedCount(), 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->CheckBoxRect().center());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_EQ(model.GetDetailCheckedCount(), 0);
}

// Header clicks sort only the columns that sort: all but the listed ones, or only the listed ones.
TEST(TableTest, HeaderClicksSortOnlySortableColumns)
{
    struct Case
    {
        // The list below holds columns 0 and 2. With true these are the ones that do not sort, so
        // column 1 does; with false it is the other way round.
        bool allButListed;
        int column;
        bool sorts;
    };
    const Case cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}, {false, 2, true}};
    for (const Case& c : cases) {
        QStandardItemModel model(0, 3);
        // Neither sorted nor reversed, so the first row tells the outcome: "a" after an ascending
        // sort, "b" if the order was left alone.
        for (const char* text : {"b", "c", "a"}) {
            model.appendRow({new QStandardItem(), new QStandardItem(QLatin1String(text)),
                             new QStandardItem(QLatin1String(text))});
        }
        QTableView view;
        view.setModel(&model);
        auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, &view);
        view.setHorizontalHeader(header);
        header->setSortableColumns({0, 2}, 3, c.allButListed);
        // Sorting on sorts by the empty check column, which keeps the model's order.
        header->setSortIndicator(0, Qt::AscendingOrder);
        view.setSortingEnabled(true);
        view.resize(400, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(header->IsSortable(c.column), c.sorts);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(c.column) + 5, header->height() / 2));
        // The sort indicator stood on column 0, so the first click on another sortable column
        // sorts it in ascending order.
        const QString first = view.model()->index(0, c.column).data().toString();
        EXPECT_EQ(first, c.sorts ? QStringLiteral("a") : QStringLiteral("b"))
            << "column " << c.column << " all-but-listed " << c.allButListed;
    }
}

TEST(TableTest, DelegateReportsActionPositionAndCheck)
{
    QTableView view;
    NameModel model;
    model.SetupModelData(MakeRows({QStringLiteral("a")}).get());
    view.setModel(&model);
    auto* delegate = new VMSTableDelegate(&view);
    // Static, because the callback hands out this list's address and the delegate may ask for it
    // whenever the view paints or is clicked.
    static const QList<ActionInfo> actions = {ActionInfo(20, QString(), QStringLiteral("edit")),
                                              ActionInfo(20, QString(), QStringLiteral("delete"))};
    delegate->SetActionButtonRepo(
        [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
            // Null tells the delegate that the cell has no actions; here only column 2 has them.
            return index.column() == 2 ? &actions : nullptr;
        });
    view.setItemDelegate(delegate);
    view.setColumnWidth(2, 120);
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QSignalSpy actionSpy(delegate, &VMSDelegate::SignalActionTriggered);
    QStyleOptionViewItem option;
    // The cell's rectangle as the view lays it out, so the button positions computed from it match
    // those on screen and can be clicked.
    option.rect = view.visualRect(model.index(0, 2));
    const auto shown = delegate->ActionRects(option, model.index(0, 2));
    ASSERT_EQ(shown.size(), 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, shown.at(1).rect.center());
    ASSERT_EQ(actionSpy.count(), 1);
    // The third argument is the action's position in the list, so 1 stands for "delete", the
    // second button.
    EXPECT_EQ(actionSpy.at(0).at(2).toInt(), 1);

    QSignalSpy checkSpy(delegate, &VMSDelegate::SignalItemCheckStateChange);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(model.index(0, 0)).center());
    EXPECT_EQ(checkSpy.count(), 1);
    // The test connects nothing between delegate and model, so the click itself must reach the
    // model as well as send the signal.
    EXPECT_TRUE(model.IsRowChecked(0));
}
