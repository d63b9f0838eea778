/*
 * Drives the clip dialog, the rows of the download list and the download dialog through their
 * widgets, with file descriptions made up in memory. Each dialog is filled by its setter, changed
 * through child widgets found by object name, and read back through its getter. The object names,
 * the order of the formats in the combo box and the check states of the table header are therefore
 * part of what these tests hold fixed.
 */
#include "TableChecks.h"
#include "cell/playback/IVMSDataVID.h"
#include "cell/playback/RecordFileFormat.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/playback/VideoDownloadModel.h"

#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTranslator.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {
CJXFileDesc File(const CJXTime& begin, int seconds, int type, const char* name)
{
    CJXFileDesc file;
    file.SetTimeS(begin);
    CJXTime end = begin;
    // The LL suffix makes the product 64 bit before it is added: 3723 seconds from 07:00:00 become
    // 3723000 ms and an end of 08:02:03.
    end.AddMS(seconds * 1000LL);
    file.SetTimeE(end);
    file.SetRecordType(type);
    file.SetFileName(name);
    file.SetUri(QStringLiteral("tovi://h:1/mode=file&type=rec&filename=%1").arg(QLatin1String(name)));
    return file;
}

} // namespace

TEST(VideoClippingDlg, TimesOfDayComeBackOnTheMarksDatesAndTheFormatStartsAtMp4)
{
    VideoClippingDlg dialog;
    CJXTime start(2024, 3, 5, 7, 8, 9);
    CJXTime end(2024, 3, 6, 1, 0, 0);
    dialog.SetClipInfo(QStringLiteral("Channel 01"), start, end);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
    auto* startEdit = dialog.findChild<QTimeEdit*>(QStringLiteral("tEditS"));
    auto* endEdit = dialog.findChild<QTimeEdit*>(QStringLiteral("tEditE"));
    ASSERT_TRUE(combo && startEdit && endEdit);
    EXPECT_EQ(startEdit->time(), QTime(7, 8, 9));
    // Entry 2 of the combo box is dav, as the format read back below shows.
    combo->setCurrentIndex(2);
    startEdit->setTime(QTime(23, 0, 0)); // after the end: handed back as it is
    CJXTime outStart = start;
    CJXTime outEnd = end;
    int format = 0;
    // The edits show a time of day only, so the dates must come from the marks. 23:00 is later
    // than 01:00 on the clock, yet on 5 and 6 March the start still lies before the end.
    dialog.GetClipInfo(outStart, outEnd, format);
    EXPECT_EQ(outStart, CJXTime(2024, 3, 5, 23, 0, 0));
    EXPECT_EQ(outEnd, CJXTime(2024, 3, 6, 1, 0, 0));
    EXPECT_EQ(format, kRecordFormatDav);
    // The same dialog is filled again while its combo box is still at dav, so it is SetClipInfo
    // that has to put the format back.
    dialog.SetClipInfo(QStringLiteral("Channel 01"), start, end);
    dialog.GetClipInfo(outStart, outEnd, format);
    EXPECT_EQ(format, kRecordFormatMp4) << "reopened: mp4 again";
    EXPECT_EQ(dialog.size(), QSize(425, 300));
}

TEST(VideoDownloadRow, TextsOfLengthTypeAndSource)
{
    // 3723 is 1 x 3600 + 2 x 60 + 3. The next value is exactly 100 hours: the hours neither wrap
    // at a day nor stop at two digits.
    EXPECT_EQ(IVMSDataVID::LengthText(3723), QStringLiteral("01:02:03"));
    EXPECT_EQ(IVMSDataVID::LengthText(360000), QStringLiteral("100:00:00"));
    struct Case
    {
        int type;
        int sources;
        const char* typeKey;
        const char* sourceKey;
    };
    // Types 0x21 and 4 count as events, 0 and 1 as normal. Sources 3 has the bits of both 1 and 2
    // and shows the device text, while 0 shows the unknown one.
    for (const Case& c :
         {Case{0x21, 1, "K3504_Event", "K3510_Device"}, Case{4, 2, "K3504_Event", "K0506_DevTypeJXR"},
          Case{1, 2, "K3503_Normal", "K0506_DevTypeJXR"}, Case{0, 3, "K3503_Normal", "K3510_Device"},
          Case{0, 0, "K3503_Normal", "K0508_DevTypeUNK"}}) {
        RefPtr<IVMSDataVID> row(IVMSDataVID::CreateObject());
        const CJXFileDesc file = File(CJXTime(2024, 3, 5, 7, 0, 0), 60, c.type, "a.dav");
        row->SetFile(&file, QStringLiteral("Ch"), c.sources);
        // The expected text goes through the same translation as the row's, so the comparison does
        // not depend on which language is loaded.
        EXPECT_EQ(row->GetTypeText(), VMSTranslator::Text(QLatin1String(c.typeKey)))
            << c.type << "/" << c.sources;
        EXPECT_EQ(row->GetSourceText(), VMSTranslator::Text(QLatin1String(c.sourceKey)))
            << c.type << "/" << c.sources;
    }
}

TEST(VideoDownloadDlg, TickedFilesComeBackInRowOrderWithTheChosenFormat)
{
    CJXFileDescList files(1);
    files.AddCopy(File(CJXTime(2024, 3, 5, 7, 0, 0), 3723, 0, "a.dav"));
    files.AddCopy(File(CJXTime(2024, 3, 5, 8, 0, 0), 60, 0x21, "b.dav"));
    files.AddCopy(File(CJXTime(2024, 3, 5, 9, 0, 0), 60, 2, "c.dav"));
    VideoDownloadDlg dialog;
    dialog.SetFiles(&files, QStringLiteral("Channel 02"), 1);
    dialog.show();
    // The clicks below aim at painted rows and at the header's box, so the dialog has to be laid
    // out on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTableView*>(QStringLiteral("tableView"));
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(view->horizontalHeader());
    ASSERT_TRUE(view && header);
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->index(0, VideoDownloadModel::ColLength).data().toString(),
              QStringLiteral("01:02:03"));
    // The header shows 0 for no row ticked, 1 for some and 2 for all of them.
    EXPECT_EQ(header->checkedState(), 0);

    for (int row = 0; row < 3; ++row)
        ClickRowCheck(view, row);
    EXPECT_EQ(header->checkedState(), 2) << "every row ticked by hand ticks the header";
    ClickRowCheck(view, 1);
    EXPECT_EQ(header->checkedState(), 1) << "one unticked: partly";

    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbtnAvi")), Qt::LeftButton);
    CJXFileDescList chosen(1);
    int format = 0;
    dialog.GetResult(&chosen, format);
    EXPECT_EQ(format, kRecordFormatAvi);
    // Row 1, b.dav, was unticked again, which leaves rows 0 and 2 in their order.
    ASSERT_EQ(chosen.GetCount(), 2);
    EXPECT_STREQ(chosen.GetAt(0)->GetFileName().c_str(), "a.dav");
    EXPECT_STREQ(chosen.GetAt(1)->GetFileName().c_str(), "c.dav");
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbtnDav")), Qt::LeftButton);
    // The list still holds the first answer, so only the format is compared here; the later reads
    // each take a new list to make their counts stand alone.
    dialog.GetResult(&chosen, format);
    EXPECT_EQ(format, kRecordFormatDav);

    // the header's box ticks every row (it was partly ticked), then clears them
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->CheckBoxRect().center());
    CJXFileDescList all(1);
    dialog.GetResult(&all, format);
    EXPECT_EQ(all.GetCount(), 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->CheckBoxRect().center());
    CJXFileDescList none(1);
    dialog.GetResult(&none, format);
    EXPECT_EQ(none.GetCount(), 0);

    // A null list is accepted and leaves the table without rows.
    dialog.SetFiles(nullptr, QString(), 1);
    EXPECT_EQ(view->model()->rowCount(), 0);
}
