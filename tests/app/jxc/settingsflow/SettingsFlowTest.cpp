// The operator's settings in the real client: the picture and recording folders are changed and a
// snapshot and a recording from a live window land there, the pop-up settings are saved, the configuration
// is exported, changed (the tool-bar choice without the snapshot button, which the live window then no
// longer shows; the display scale, which reshapes its picture), imported and comes back after the restart
// the import asks for; a hostile back-up is refused with nothing written; help opens the help centre.
#include "settings/backup/ConfigBackup.h"

#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/HookClient.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

namespace {
constexpr int kRunLimitMs = 150000;

// A back-up in the right format whose archive holds a link, a name leaving the data folder and an entry
// far beyond the size limit, beside one good file.
QByteArray HostileBackup()
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    const QByteArray good("{}");
    const QByteArray target("/etc/passwd");
    const QByteArray huge(int(ConfigBackup::kMaxEntryBytes) * 2, '\0');
    const struct
    {
        const char* name;
        const QByteArray* data;
        mode_t mode;
    } entries[] = {{"client.ini", &good, S_IFREG | 0600},
                   {"options.json", &target, S_IFLNK | 0777},
                   {"../escaped.ini", &good, S_IFREG | 0600},
                   {"settings.ini", &huge, S_IFREG | 0600}};
    for (const auto& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.data->constData(), zip_uint64_t(entry.data->size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(entry.mode) << 16);
    }
    zip_close(archive);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    QByteArray bytes(int(zip_source_tell(buffer)), '\0');
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    QByteArray sealed;
    EXPECT_EQ(ConfigBackup::Seal(bytes, sealed), ConfigBackup::Ok);
    return sealed;
}

} // namespace

TEST(SettingsFlowTest, PictureFolderPopupAndConfigurationRoundTripInTheRealClient)
{
    DevsimLauncher sim(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("1")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 1, true);
    QTemporaryDir files;
    QTemporaryDir xdg;
    {
        QFile hostile(files.filePath(QStringLiteral("hostile.bak")));
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        hostile.write(HostileBackup());
    }
    const QString log = data.filePath(QStringLiteral("hook.log"));
    QString hook = QStringLiteral("login=create,settingsflow=1,settingsdir=%1").arg(files.path());
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        hook += QStringLiteral(",settingsshots=%1").arg(shots);
    HookClient client(data.path(), hook, log);
    client.SetEnv(QStringLiteral("XDG_CONFIG_HOME"), xdg.path());
    client.SetEnv(QStringLiteral("HOME"), files.path());
    ASSERT_TRUE(client.Start());
    EXPECT_TRUE(client.Finish(kRunLimitMs));
    EXPECT_EQ(client.process().exitCode(), 0);
    // The restarted client is not a child of the test: follow it through the log.
    QTRY_VERIFY_WITH_TIMEOUT(client.Lines().filter(QStringLiteral("exit code=")).size() >= 2, kRunLimitMs);

    const QStringList lines = client.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    const QString one = files.filePath(QStringLiteral("shots-one"));
    const QString two = files.filePath(QStringLiteral("shots-two"));
    EXPECT_EQ(lines.filter(QStringLiteral("exit code=0")).size(), 2) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("settingsflow run=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("configuration open=1 tab=2")).isEmpty())
        << all.toStdString();
    // The picture folder chosen in the dialog is saved and snapshots are written there.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("picture-field=[%1]").arg(one)).isEmpty())
        << all.toStdString();
    const QString saved = FindLine(lines, QStringLiteral("saved picture-folder=[%1]").arg(one));
    EXPECT_TRUE(saved.contains(QStringLiteral("pathname=%1/Live/1").arg(one))) << all.toStdString();
    // A snapshot from the live window's tool bar is a picture in that folder.
    const QString snapshot =
        FieldBracketed(FindLine(lines, QStringLiteral("settingsflow snapshot")), QStringLiteral("file"));
    EXPECT_TRUE(snapshot.startsWith(one + QLatin1Char('/'))) << all.toStdString();
    EXPECT_FALSE(QImage(snapshot).isNull()) << snapshot.toStdString();
    // So is a recording from the window's tool bar in the recording folder chosen on the same page.
    const QString recorded = FindLine(lines, QStringLiteral("settingsflow recorded"));
    EXPECT_TRUE(FieldBracketed(recorded, QStringLiteral("file"))
                    .startsWith(files.filePath(QStringLiteral("videos-one/"))))
        << all.toStdString();
    EXPECT_GT(FieldNumber(recorded, QStringLiteral("bytes")), 0) << all.toStdString();
    // The tool-bar choice: every button at first; without the snapshot after the save, and the live
    // window's tool bar shows it so.
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("settingsflow run=1 live-toolbar=[0 1 2 3 4 5 6 7 8]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("settingsflow toolbar snapshot=1 record=1 zoom=1")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("toolbar saved live=[0 1 3 4 5 6 7 8]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("toolbar after-save snapshot=0 record=1 zoom=1")).isEmpty())
        << all.toStdString();
    // The display scale 4:3 saved on the live view's own settings panel reshapes the playing window's
    // picture from the stream's 16:9 to 4:3.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("settingsflow display-scale saved=3")).isEmpty())
        << all.toStdString();
    const QString shape = FindLine(lines, QStringLiteral("settingsflow display-scale shape"));
    EXPECT_NEAR(FieldNumber(shape, QStringLiteral("before")), 178, 3) << all.toStdString();
    EXPECT_NEAR(FieldNumber(shape, QStringLiteral("after")), 133, 3) << all.toStdString();
    // The pop-up's settings page saves what was chosen on it.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("popup saved enabled=1 stream=2")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("exported exists=1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("saved picture-folder=[%1]").arg(two)).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("popup saved enabled=0 stream=1")).isEmpty())
        << all.toStdString();
    // The import restarts the client; the exported settings are back.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("settingsflow import started")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(
        FindLine(
            lines,
            QStringLiteral("settingsflow run=2 picture-folder=[%1] popup-enabled=1 popup-stream=2").arg(one))
            .isEmpty())
        << all.toStdString();
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("settingsflow run=2 live-toolbar=[0 1 2 3 4 5 6 7 8]")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("after-restart picture-field=[%1] pending=0").arg(one)).isEmpty())
        << all.toStdString();
    // The hostile back-up: refused, nothing staged, nothing outside the data folder.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("could not be imported")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(FindLine(lines, QStringLiteral("hostile staged=0 pending=0 escaped=0")).isEmpty())
        << all.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(data.path()).absoluteFilePath(QStringLiteral("../escaped.ini"))));
    // Help from the settings menu: the help centre, its help section hidden.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("settingsflow help centre shown=1 help-section=0")).isEmpty())
        << all.toStdString();
    // The settings menu: the frame's password entry, then System, Tool, Help, Licenses and About; closing
    // the client asks before it goes.
    EXPECT_FALSE(
        FindLine(lines, QStringLiteral("settingsflow menu entries=[Modify password|System|Tools|Help|"
                                       "Licenses|About]"))
            .isEmpty())
        << all.toStdString();
    const int menuLine = lines.indexOf(QRegularExpression(QStringLiteral(".*settingsflow menu entries=.*")));
    ASSERT_GE(menuLine, 0) << all.toStdString();
    EXPECT_GT(lines.indexOf(QRegularExpression(QStringLiteral(".*logout-dialog.*")), menuLine), menuLine)
        << "closing asks before the client goes\n"
        << all.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("settingsflow stuck")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(all.contains(sim.password()));
}
