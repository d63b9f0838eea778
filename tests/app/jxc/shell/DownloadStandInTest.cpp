// The download window as the main window uses it: requests make it busy, stopping clears it and reports
// the whole progress as done.
#include "download/DownLoadDialog.h"
#include "download/DownloadRecManager.h"

#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DownloadStandInTest, RequestsRunUntilAllAreStopped)
{
    DownLoadDialog dialog;
    QSignalSpy progress(&dialog, &DownLoadDialog::signal_showwholeprogress);
    EXPECT_FALSE(dialog.IsDownloading());
    dialog.slotDownloadStar(7, 1, "tovi://127.0.0.1:1/x", "key");
    dialog.slotDownloadStar(8, 0, "tovi://127.0.0.1:1/y", "");
    EXPECT_TRUE(dialog.IsDownloading());
    EXPECT_EQ(dialog.GetRowCount(), 2);
    // The row names the device and channel, never the locator.
    EXPECT_FALSE(dialog.findChild<QListWidget*>()->item(0)->text().contains(QStringLiteral("tovi")));
    dialog.StopAllDownloads();
    EXPECT_FALSE(dialog.IsDownloading());
    EXPECT_EQ(dialog.GetRowCount(), 0);
    EXPECT_EQ(DownloadRecManager::GetInstance()->GetTaskCount(), 0);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), DownLoadDialog::kWholeDone);

    QSignalSpy hidden(&dialog, &DownLoadDialog::signal_hideDownLoadDialog);
    dialog.show();
    dialog.hide();
    EXPECT_EQ(hidden.size(), 1);
    emit dialog.SignalDeviceKeyChanged(9, QStringLiteral("new"));
    EXPECT_TRUE(dialog.HasDeviceKey(9));
}
