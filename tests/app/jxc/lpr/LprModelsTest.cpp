// The plate tables and the library tree as the pages will show them: "--" for a missing time, status texts
// and their colours in the status column only, task rows of id 0 hidden by the proxy, the tree's counts
// with and without its root, and the current library's count kept up to date.
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/records/PlateRecords.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
// With no translator installed, translate() hands back the key itself, so the comparisons below
// hold whether or not a language is loaded.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

TEST(LprModelsTest, TablesShowTheirRecordsAndTheStatusColours)
{
    // The RefPtr takes over the reference the new object is born with; it adds none of its own.
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    const char* const statuses[] = {"active", "expired", "pending"};
    for (int i = 0; i < 3; ++i) {
        RefPtr<IVMSDataVLM> plate(new IVMSDataVLM());
        plate->SetID(static_cast<uint32_t>(i + 1));
        plate->SetPlateNumber(QStringLiteral("P%1").arg(i));
        // Only row 0 has the single dash, which the start column must turn into "--". Rows 1 and 2
        // carry a real time that has to come through unchanged.
        plate->SetStart(i == 0 ? QStringLiteral("-") : QStringLiteral("2024-01-01 00:00:00"));
        plate->SetStatus(QString::fromLatin1(statuses[i]));
        rows->Add(plate.get());
    }
    LprVlmModel plates;
    plates.SetupModelData(rows.get());
    ASSERT_EQ(plates.rowCount(), 3);
    EXPECT_EQ(plates.columnCount(), 8);
    EXPECT_EQ(plates.index(0, 4).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(plates.index(1, 4).data().toString(), QStringLiteral("2024-01-01 00:00:00"));
    // Ids are i + 1, so row 1 shows 2; a mix-up of row number and id would show here.
    EXPECT_EQ(plates.index(1, 1).data().toUInt(), 2u);
    EXPECT_EQ(plates.index(0, 6).data().toString(), Tr("K9602_ANPR_Active"));
    EXPECT_EQ(plates.index(2, 6).data().toString(), Tr("K9601_ANPR_ToBeActivated"));
    // The user role returns the raw status whatever the language, while the display role gives the
    // translated text.
    EXPECT_EQ(plates.index(1, 6).data(kVMSUserRole).toString(), QStringLiteral("expired"));

    QTableView view;
    view.setModel(&plates);
    LprVlmDelegate delegate(&view);
    // Rows 0 and 1 give a colour in column 6, row 2 is pending and has none. The last entry takes
    // the active row in column 2, which shows that the column decides as well as the status.
    const struct
    {
        int row, column;
        bool coloured;
        QColor colour;
    } cells[] = {
        {0, 6, true, Qt::green}, {1, 6, true, Qt::red}, {2, 6, false, QColor()}, {0, 2, false, QColor()}};
    for (const auto& c : cells) {
        // The role starts as Window so that finding Text afterwards proves the delegate wrote it.
        // For cells without a colour only the false return is checked.
        QPalette::ColorRole role = QPalette::Window;
        QColor colour;
        EXPECT_EQ(delegate.drawTextColor(plates.index(c.row, c.column), role, colour), c.coloured) << c.row;
        if (c.coloured) {
            EXPECT_EQ(role, QPalette::Text);
            EXPECT_EQ(colour, c.colour);
        }
    }

    RefPtr<IVMSList> imports(IVMSList::CreateObject());
    RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
    row->SetStart(QStringLiteral("-"));
    // -10 is the code for a plate that already exists; the row's error column must show the
    // translated text and not the number.
    row->SetResultCode(-10);
    imports->Add(row.get());
    LprImpModel rowsModel;
    rowsModel.SetupModelData(imports.get());
    EXPECT_EQ(rowsModel.index(0, 2).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(rowsModel.index(0, 3).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(rowsModel.index(0, 4).data().toString(), Tr("K9611_ANPR_alreadyexistnote"));
}

TEST(LprModelsTest, TheTaskProxyHidesTaskRowsOfIdZero)
{
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    const struct
    {
        // A task of id 0, a task of id 5 and a library row of id 0. Only the first may vanish, so
        // the proxy has to look at the source as well as the id.
        int id, source;
    } items[] = {{0, IVMSDataMTK::kTaskRow}, {5, IVMSDataMTK::kTaskRow}, {0, IVMSDataMTK::kLibraryRow}};
    for (const auto& item : items) {
        RefPtr<IVMSDataMTK> row(new IVMSDataMTK());
        row->SetItemId(item.id);
        row->SetSource(item.source);
        rows->Add(row.get());
    }
    LprMtkModel tasks;
    tasks.SetupModelData(rows.get());
    LprMtkProxyModel proxy;
    proxy.setSourceModel(&tasks);
    ASSERT_EQ(proxy.rowCount(), 2);
    // With source row 0 hidden, source row 1 becomes proxy row 0 and source row 2 becomes proxy
    // row 1.
    EXPECT_EQ(proxy.index(0, 0).data().toUInt(), 5u);
    EXPECT_EQ(proxy.index(1, 0).data(LprMtkModel::kSourceRole).toUInt(), 0u);
    // The index comes from the source model, where task 5 is row 1; the same row in the proxy
    // would be the library row. The edit must reach the record itself, as the next line checks.
    EXPECT_TRUE(tasks.setData(tasks.index(1, 3), true));
    EXPECT_TRUE(tasks.FindByTaskId(5)->IsEnabled());
    EXPECT_EQ(tasks.SetEnabledByTaskId(5, false), 3);
    EXPECT_FALSE(tasks.FindByTaskId(5)->IsEnabled());
    EXPECT_EQ(tasks.FindByTaskId(7), nullptr);
}

TEST(LprModelsTest, TheLibraryTreeCountsLibrariesAndPlates)
{
    LprPLibModel model;
    // Before a root is set the model has no rows, so index(0, 0) is invalid and data() has to cope
    // with it.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());

    // The tree built here is an unnamed root, device D below it, and under D the libraries L0 (id
    // 1, 40 plates) and L1 (id 2, 3 plates).
    RefPtr<IVMSDataPLIB> root(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> device(new IVMSDataPLIB());
    device->SetName(QStringLiteral("D"));
    root->AddChild(device.get());
    const int counts[] = {40, 3};
    for (int i = 0; i < 2; ++i) {
        RefPtr<IVMSDataPLIB> library(new IVMSDataPLIB());
        library->SetName(QStringLiteral("L%1").arg(i));
        library->SetLibraryId(i + 1);
        library->SetCount(counts[i]);
        device->AddChild(library.get());
    }
    // With false the root gets no row and its children become the top rows. A device shows how
    // many libraries it has, a library how many plates.
    model.SetRootNode(root.get(), false);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(top.data().toString(), QStringLiteral("D(2)"));
    EXPECT_EQ(model.index(0, 0, top).data().toString(), QStringLiteral("L0(40)"));
    EXPECT_EQ(model.index(1, 0, top).data().toString(), QStringLiteral("L1(3)"));
    EXPECT_EQ(model.parent(model.index(1, 0, top)), top);
    EXPECT_FALSE(model.parent(top).isValid());

    // Id 1 is L0. With true the number is added to the count, 40 - 3 = 37; with false it replaces
    // the count, giving 10.
    model.SetCurrentLibraryId(1);
    model.UpdateCurrentLibraryCount(true, -3);
    EXPECT_EQ(model.index(0, 0, top).data().toString(), QStringLiteral("L0(37)"));
    model.UpdateCurrentLibraryCount(false, 10);
    EXPECT_EQ(model.index(0, 0, top).data().toString(), QStringLiteral("L0(10)"));

    RefPtr<IVMSDataPLIB> added(new IVMSDataPLIB());
    added->SetName(QStringLiteral("L2"));
    added->SetLibraryId(3);
    // The plain index top stays usable through the insert and the removal, since both change only
    // rows below the device and not the device's own place.
    model.InsertNode(top, added.get());
    EXPECT_EQ(model.rowCount(top), 3);
    // Removing L0 moves L1 up to row 0 with its count of 3 untouched.
    EXPECT_TRUE(model.RemoveNode(model.index(0, 0, top)));
    EXPECT_EQ(model.index(0, 0, top).data().toString(), QStringLiteral("L1(3)"));

    // With true the root is the single top row. It has no name, so its text is the bare count of
    // its direct children.
    model.SetRootNode(root.get(), true);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("(1)")) << "the shown root: one device";
}
