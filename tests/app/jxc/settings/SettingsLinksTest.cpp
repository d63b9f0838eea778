// Settings take effect where they are used today: a snapshot of a playing window goes to the picture
// folder the file-save page saved, in the picture format the video page saved.
#include "SettingsFixture.h"

#include "settings/config/SysConfigPage.h"

#include "support/DevsimLauncher.h"

#include "ui_SysConfig.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>

namespace {
constexpr int kWaitMs = 20000;
// The number comes back in the snapshot's path as the folder below Live.
constexpr uint32_t kDeviceId = 12;
} // namespace

using SettingsLinksTest = SettingsFixture;

// Runs the whole chain with a simulated device: settings frame, configuration, save locator,
// player and the file on disk.
TEST_F(SettingsLinksTest, SnapshotsGoToTheSavedPictureFolderInTheSavedFormat)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    SysConfig* frame = NewFrame();
    Ui::SysConfig* form = frame->GetForm();

    // Both folder names contain a blank, so the path also has to survive its way through the
    // locator.
    const QString first = m_data.filePath(QStringLiteral("shots one"));
    const QString second = m_data.filePath(QStringLiteral("shots two"));
    form->listWidget->setCurrentRow(SysConfig::RowFileSave);
    form->imgpath->setText(first);
    ClickSave(frame);

    ZODUD::VideoGrid window(0);
    window.resize(320, 180);
    window.show();
    ASSERT_EQ(window.PlayLive(sim.DeviceUrl() + QStringLiteral("mode=real&idc=1&ids=2")), 0);

    // The locator is built anew in each call, so a newly saved folder counts from the next
    // snapshot. The flags ask for JPG every time; the BMP result further down therefore comes from
    // the saved format and not from this call.
    const auto snapshot = [&window](QString* saved) {
        const QString locator =
            DAVIrovude::getSaveUrl(false, kDeviceId, 0, 0, 0) + QStringLiteral("&filename=") +
            DAVIrovude::getSaveFileName(kDeviceId, 0, 2, QDateTime::currentDateTime(), false, true, true);
        return JXPlayerSnapshot(window.GetPlayer(), 0, locator.toUtf8().constData(), saved,
                                kSnapshotFlagsJpg);
    };
    QString saved;
    // Playing starts before a picture has arrived, so the snapshot is tried again until it
    // succeeds or the time is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshot(&saved) == 0; }, kWaitMs));
    EXPECT_TRUE(saved.startsWith(first + QStringLiteral("/Live/12/"))) << saved.toStdString();
    // The reader looks at the content, which a check of the file's suffix would not cover.
    EXPECT_EQ(QImageReader(saved).format(), QByteArray("jpeg"));

    // Saving another folder and BMP: the next snapshot follows at once, without a restart.
    form->imgpath->setText(second);
    ClickSave(frame);
    // The folder is saved while its own page is current, before the row changes to the video page.
    form->listWidget->setCurrentRow(SysConfig::RowVideo);
    form->picfmt->setCurrentIndex(1);
    ClickSave(frame);
    // No waiting this time: the window is already playing, so one call must succeed.
    ASSERT_EQ(snapshot(&saved), 0);
    EXPECT_TRUE(saved.startsWith(second + QStringLiteral("/Live/12/"))) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith(QStringLiteral(".bmp"))) << saved.toStdString();
    EXPECT_EQ(QImageReader(saved).format(), QByteArray("bmp"));
    window.StopPlay();
}
