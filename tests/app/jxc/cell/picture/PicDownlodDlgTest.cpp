/*
 * Checks the picture download dialog: how sizes are written, and how ticked rows come back as new
 * lists. Pictures from two lists are shown in one table, some rows are ticked by clicks, and the
 * answer is compared by list index and address. The header's tick state is followed along the way.
 */
#include "TableChecks.h"
#include "cell/picture/IVMSDataPIC.h"
#include "cell/picture/PicDownlodDlg.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The caller owns the returned list. Each picture is exactly one mebibyte long, so its row shows
// "1.00MB".
CJXFileDescList* Pictures(const QStringList& uris)
{
    auto* list = new CJXFileDescList(1);
    for (const QString& uri : uris) {
        auto* picture = new CJXFileDesc();
        picture->SetUri(uri);
        picture->SetLength(1048576);
        list->Add(picture);
    }
    return list;
}

} // namespace

TEST(PictureDownloadRow, SizeIsShownInWholeMebibytes)
{
    // One byte short of a mebibyte counts as zero, and 3670016 bytes, which is 3.5 mebibytes,
    // shows 3.00: the size is cut down to whole units, not rounded.
    EXPECT_EQ(IVMSDataPIC::SizeText(1048575), QStringLiteral("0.00MB"));
    EXPECT_EQ(IVMSDataPIC::SizeText(1048576), QStringLiteral("1.00MB"));
    EXPECT_EQ(IVMSDataPIC::SizeText(3670016), QStringLiteral("3.00MB"));
}

TEST(PicDownlodDlg, TickedPicturesComeBackGroupedByListInTableOrder)
{
    std::unique_ptr<CJXFileDescList> first(Pictures({QStringLiteral("a"), QStringLiteral("b")}));
    std::unique_ptr<CJXFileDescList> third(Pictures({QStringLiteral("c")}));
    PicDownlodDlg::PictureMap items;
    // Keys 0 and 2 leave a gap, so the test notices if the answer is numbered by position instead
    // of by the original key.
    items.insert(0, {first.get(), QStringLiteral("Channel 01")});
    items.insert(2, {third.get(), QStringLiteral("Channel 03")});
    PicDownlodDlg dialog;
    dialog.SetItems(items);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTableView*>(QStringLiteral("tableView"));
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(view->horizontalHeader());
    ASSERT_TRUE(view && header);
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->index(1, 3).data().toString(), QStringLiteral("1.00MB"));
    EXPECT_EQ(view->model()->index(2, 4).data().toString(), QStringLiteral("JPG"));

    // The rows are a, b and c. Ticking rows 1 and 2 leaves a out, so list 0 must return b alone
    // and list 2 must return c.
    ClickRowCheck(view, 1);
    ClickRowCheck(view, 2);
    // The header uses Qt's check states: 1 is partly ticked, 2 is fully ticked, which it reaches
    // once row 0 is ticked too.
    EXPECT_EQ(header->checkedState(), 1);
    PicDownlodDlg::PictureMap chosen;
    dialog.GetCheckedItems(&chosen);
    ASSERT_EQ(chosen.size(), 2);
    ASSERT_TRUE(chosen.value(0).first && chosen.value(2).first);
    EXPECT_STREQ(chosen.value(0).first->GetHead()->GetUri().c_str(), "b");
    EXPECT_STREQ(chosen.value(2).first->GetHead()->GetUri().c_str(), "c");
    EXPECT_TRUE(chosen.value(2).second.isEmpty()) << "names of new entries stay empty";
    // The returned lists are new and belong to the caller, while the source lists stay with their
    // unique_ptr.
    for (auto& entry : chosen)
        delete entry.first;
    ClickRowCheck(view, 0);
    EXPECT_EQ(header->checkedState(), 2);

    dialog.SetItems({});
    EXPECT_EQ(view->model()->rowCount(), 0);
    EXPECT_EQ(header->checkedState(), 2) << "an empty table shows the header ticked";
}
