// The record clip dialog's rows by mode, its format answer and its locator helpers.
#include "download/RecordClipDialog.h"
#include "download/RecordClipInfo.h"
#include "ui_RecordClipDialog.h"

#include "support/WidgetClicks.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// Drives RecordClipDialog on clips owned by the test. SetTimeRange hands over the clip's address,
// InitClipInfo then fills the widgets from it, and a confirmed exec writes the chosen format and
// path back into the clip's locator. The mode decides which rows are hidden. The static locator
// helpers are checked on plain strings, without a dialog.
TEST(RecordClipDialog, RowsByModeAndTimesOfDay)
{
    RecordClipInfo clip;
    clip.SetClipStart(CJXTime(2026, 1, 2, 8, 5, 9));
    clip.SetClipEnd(CJXTime(2026, 1, 2, 8, 15, 0));
    RecordClipDialog download(nullptr, RecordClipDialog::ModeDownload);
    download.SetTimeRange(&clip);
    download.InitClipInfo();
    RecordClipDialog cut(nullptr, RecordClipDialog::ModeCut);
    cut.SetTimeRange(&clip);
    cut.InitClipInfo();
    // Neither dialog is shown, so isVisible would be false for every row; isHidden is true only
    // for rows the dialog itself hid.
    EXPECT_TRUE(download.GetForm()->timeEdit_start->isHidden());
    EXPECT_TRUE(download.GetForm()->label_end->isHidden());
    EXPECT_FALSE(cut.GetForm()->timeEdit_start->isHidden());
    for (RecordClipDialog* dialog : {&download, &cut}) {
        EXPECT_TRUE(dialog->GetForm()->label_savePath->isHidden());
        EXPECT_TRUE(dialog->GetForm()->toolButton->isHidden());
        EXPECT_FALSE(dialog->GetForm()->comboBox_format->isHidden());
        // The answer is a format code, not the combo's index: the combo starts with mp4 at index
        // 0, yet the code is 3.
        EXPECT_EQ(dialog->GetFileFormat(), 3);
        EXPECT_EQ(dialog->width(), 500);
    }
    EXPECT_EQ(cut.GetForm()->timeEdit_start->text(), QStringLiteral("08:05:09"));
    EXPECT_EQ(cut.GetForm()->timeEdit_end->text(), QStringLiteral("08:15:00"));
    const QStringList formats = {cut.GetForm()->comboBox_format->itemText(0),
                                 cut.GetForm()->comboBox_format->itemText(1),
                                 cut.GetForm()->comboBox_format->itemText(2)};
    EXPECT_EQ(formats, (QStringList{QStringLiteral("mp4"), QStringLiteral("dav"), QStringLiteral("avi")}));
}

TEST(RecordClipDialog, ConfirmWritesPathAndFormatIntoTheLocator)
{
    RecordClipInfo clip;
    clip.SetLocator("format=dav&pathname=c:/a/");
    RecordClipDialog dialog(nullptr, RecordClipDialog::ModeCut);
    dialog.SetTimeRange(&clip);
    dialog.InitClipInfo();
    EXPECT_EQ(dialog.GetForm()->label_savePathContent->text(), QStringLiteral("c:/a/"));
    // the operator picks avi and confirms, both by mouse
    QTimer::singleShot(300, [&] {
        // Runs inside exec's event loop. It has to be scheduled beforehand, because exec does not
        // return until the dialog closes.
        EXPECT_TRUE(WidgetClicks::ClickComboEntry(dialog.GetForm()->comboBox_format, QStringLiteral("avi")));
        WidgetClicks::ClickCenter(dialog.GetButton(1));
    });
    EXPECT_EQ(dialog.exec(ZODUD::ShowModalWindow), 1);
    // Only the value of format= changes; the path and the order of the parts stay.
    EXPECT_STREQ(clip.GetLocator(), "format=avi&pathname=c:/a/");

    // confirmed by mouse over a clip without a locator, as the event download opens it
    RecordClipInfo empty;
    RecordClipDialog second(nullptr, RecordClipDialog::ModeDownload);
    second.SetTimeRange(&empty);
    second.InitClipInfo();
    QTimer::singleShot(300, [&] { WidgetClicks::ClickCenter(second.GetButton(1)); });
    EXPECT_EQ(second.exec(ZODUD::ShowModalWindow), 1);
    EXPECT_STREQ(empty.GetLocator(), "") << "an empty locator stays empty";
}

TEST(RecordClipDialog, LocatorValues)
{
    // A text without an equals sign gives an empty value. The last row pins that a missing key can
    // still give text: "z=" is absent from "x=1&y=2", and the answer is 2, the last part's value.
    // A non-empty answer therefore does not prove that the key exists.
    const struct
    {
        const char* text;
        const char* key;
        const char* value;
    } reads[] = {{"type=rec&format=mp4&pathname=c:/Record/Cut/", "pathname=", "c:/Record/Cut/"},
                 {"pathname=d:/x/", "pathname=", "d:/x/"},
                 {"no equals sign", "pathname=", ""},
                 {"x=1&y=2", "z=", "2"}};
    for (const auto& r : reads)
        EXPECT_EQ(RecordClipDialog::GetLocatorValue(QString::fromLatin1(r.text), QString::fromLatin1(r.key)),
                  QString::fromLatin1(r.value))
            << r.text;
    // Only the matching part is replaced; its neighbours and the separators stay.
    EXPECT_EQ(RecordClipDialog::SetLocatorValue(QStringLiteral("a=1&pathname=c:/&b=2"),
                                                QStringLiteral("pathname="), QStringLiteral("d:/y/")),
              QStringLiteral("a=1&pathname=d:/y/&b=2"));
    EXPECT_EQ(RecordClipDialog::SetLocatorValue(QStringLiteral("pathname=c:/"), QStringLiteral("pathname="),
                                                QStringLiteral("d:/")),
              QStringLiteral("pathname=c:/"))
        << "a single part stays";
    // A key that is absent is not appended, so the text comes back unchanged.
    EXPECT_EQ(RecordClipDialog::SetLocatorValue(QStringLiteral("a=1&b=2"), QStringLiteral("pathname="),
                                                QStringLiteral("d:/")),
              QStringLiteral("a=1&b=2"));
}
