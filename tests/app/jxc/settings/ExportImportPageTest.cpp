// The export and import page as the operator uses it: the questions, the file choosers, the work on its
// thread, the files an import stages, and the restart.
#include "SettingsFixture.h"

#include "base/PendingConfig.h"
#include "settings/SettingsText.h"
#include "settings/backup/ConfigBackup.h"
#include "settings/backup/ExportImportThread.h"
#include "settings/config/ExportImportConfig.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {
// An upper limit in milliseconds for the work on the thread; the wait ends as soon as the page is
// idle.
constexpr int kWaitMs = 10000;
} // namespace

class ExportImportPageTest : public SettingsFixture
{
protected:
    // The restart is replaced before the page can ask for one, so an import adds to m_restarts and
    // the test program keeps running.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ExportImportConfig::SetRestarter([this] { ++m_restarts; });
        m_frame = NewFrame();
        m_form = m_frame->GetForm();
        m_form->listWidget->setCurrentRow(SysConfig::RowExportImport);
        m_page = static_cast<ExportImportConfig*>(m_frame->GetPage(SysConfig::RowExportImport));
    }
    void TearDown() override
    {
        // The restarter holds a pointer to this fixture, so it must be removed before the fixture
        // is gone.
        ExportImportConfig::SetRestarter(nullptr);
        SettingsFixture::TearDown();
    }
    // Clicks a button and waits until the page is idle again.
    void ClickAndWait(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // Both conditions are needed: the thread may have ended while the page still has to handle
        // its result, and only then is the button free again. The import button serves as the sign
        // for an export too.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !m_page->GetThread()->isRunning() && m_form->btnImportCfg->isEnabled(); },
            kWaitMs));
        // Handles what is still queued, so that the last message and the restart are recorded
        // before the test looks at them.
        QCoreApplication::processEvents();
    }

    SysConfig* m_frame = nullptr;
    Ui::SysConfig* m_form = nullptr;
    ExportImportConfig* m_page = nullptr;
    int m_restarts = 0;
    // Holds the back-up files, apart from the data folder they are made from.
    QTemporaryDir m_files;
};

TEST_F(ExportImportPageTest, ExportWritesTheBackupAtOnce)
{
    JXCConfiguration::GetJXCConfig()->GetVideoOption().snapshotCount = 6;
    // The value is saved to disk first, because an export reads the files of the data folder and
    // not the options in memory.
    ASSERT_EQ(JXCConfiguration::GetJXCConfig()->GetVideoOption().save(), 0);

    // A cancelled file choice writes nothing.
    m_paths = QStringList{QString()};
    QTest::mouseClick(m_form->btnExportCfg, Qt::LeftButton);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_TRUE(m_form->btnExportCfg->isEnabled());

    const QString path = m_files.filePath(QStringLiteral("mine.bak"));
    m_paths = QStringList{path};
    ClickAndWait(m_form->btnExportCfg);
    ASSERT_EQ(m_asked.size(), 2);
    EXPECT_EQ(m_asked.last(), FileChoosers::Ask::SaveFile);
    // Checks the name the chooser offers, not the one chosen: 14 digits for date and time, as in
    // Config_20240101120000.bak.
    EXPECT_TRUE(m_askedStarts.last().contains(QRegularExpression(QStringLiteral("/Config_\\d{14}\\.bak$"))));
    EXPECT_TRUE(QFileInfo(path).size() > ConfigBackup::kHeaderSize);
    EXPECT_EQ(m_messages.last(), SettingsText("K9681_ImportExportConfig_ExportSuccess"));
    EXPECT_EQ(m_restarts, 0);
}

TEST_F(ExportImportPageTest, ImportAsksFirstAndRestartsWithTheFilesWaiting)
{
    const QString path = m_files.filePath(QStringLiteral("saved.bak"));
    JXCConfiguration::GetJXCConfig()->GetCommonOption().restoreLast = true;
    ASSERT_EQ(JXCConfiguration::GetJXCConfig()->GetCommonOption().save(), 0);
    // Makes the back-up directly, without the page, so that only the import is tested through the
    // buttons.
    ASSERT_EQ(ConfigBackup::Export(m_data.path(), QStringList{QStringLiteral("options.json")}, path),
              ConfigBackup::Ok);

    // Declined at the question: nothing asked, nothing staged.
    m_answers = QStringList{QStringLiteral("no")};
    // A plain click is enough here: after a "no" no thread is started, so there is nothing to wait
    // for.
    QTest::mouseClick(m_form->btnImportCfg, Qt::LeftButton);
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(m_messages.last(), SettingsText("K9682_ImportExportConfig_ImportNote"));
    EXPECT_FALSE(QFileInfo::exists(DataFile("TempBak")));

    // Agreed: the files wait in TempBak for the next start, and the client restarts.
    m_answers.clear();
    // With no answer queued the question counts as agreed, and the import goes on to the file
    // chooser.
    m_paths = QStringList{path};
    ClickAndWait(m_form->btnImportCfg);
    EXPECT_TRUE(QFileInfo::exists(DataFile("TempBak/options.json")));
    // The staging folder is gone once its content has become TempBak, so a start can't meet a
    // half-finished import.
    EXPECT_FALSE(QFileInfo::exists(DataFile("TempBak.part")));
    EXPECT_EQ(m_messages.last(), SettingsText("K9683_ImportExportConfig_ImportSuccess"));
    EXPECT_EQ(m_restarts, 1);
}

TEST_F(ExportImportPageTest, TheVideoWallFileGoesIntoTheBackupAndComesBackAtTheNextStart)
{
    const QByteArray wall("Lobby,1,2,2,0\n");
    // QFile doesn't create missing folders, so the open below would fail without this.
    ASSERT_TRUE(QDir().mkpath(DataFile("DUVIdoror")));
    QFile file(DataFile("DUVIdoror/videowall.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wall);
    // Closing writes the buffered text out; the export reads the file from disk.
    file.close();
    const QString path = m_files.filePath(QStringLiteral("walls.bak"));
    m_paths = QStringList{path};
    ClickAndWait(m_form->btnExportCfg);
    ASSERT_EQ(m_messages.last(), SettingsText("K9681_ImportExportConfig_ExportSuccess"));

    // the walls are lost; the back-up brings them back
    ASSERT_TRUE(QFile::remove(DataFile("DUVIdoror/videowall.cfg")));
    m_answers.clear();
    m_paths = QStringList{path};
    ClickAndWait(m_form->btnImportCfg);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_TRUE(QFileInfo::exists(DataFile("TempBak/DUVIdoror/videowall.cfg")));
    // At least one and not exactly one, as the back-up may also hold other configuration files
    // found in the data folder.
    EXPECT_GE(PendingConfig::Apply(m_data.path()), 1);
    QFile back(DataFile("DUVIdoror/videowall.cfg"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), wall);
}

// A thousand equal bytes get as far as the thread, which refuses them; the page then reports the
// failure, leaves neither folder behind and doesn't restart.
TEST_F(ExportImportPageTest, AFileThatIsNoBackupFailsWithoutRestart)
{
    const QString path = m_files.filePath(QStringLiteral("other.bak"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'z'));
    file.close();
    m_paths = QStringList{path};
    ClickAndWait(m_form->btnImportCfg);
    EXPECT_EQ(m_messages.last(), SettingsText("K9684_ImportExportConfig_ImportFailed"));
    EXPECT_EQ(m_restarts, 0);
    EXPECT_FALSE(QFileInfo::exists(DataFile("TempBak")));
    EXPECT_FALSE(QFileInfo::exists(DataFile("TempBak.part")));
}

TEST_F(ExportImportPageTest, WithoutTheRightNothingHappens)
{
    SetUser({1, 2});
    m_paths = QStringList{m_files.filePath(QStringLiteral("x.bak"))};
    // The clicks don't wait for the thread, since the refusal comes before any question, chooser
    // or work.
    QTest::mouseClick(m_form->btnExportCfg, Qt::LeftButton);
    QTest::mouseClick(m_form->btnImportCfg, Qt::LeftButton);
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
    // The refusal arrives as a notice; the list of messages stays empty because not even the
    // question of the import was put.
    EXPECT_EQ(m_notices.last().text, SettingsText("K4755_ErrNoPri"));
}
