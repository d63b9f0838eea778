/*
 * Runs one export or import job per thread start. StartExport and StartImport record the path,
 * data folder, allowed names and a job flag under m_mutex; run() then picks the job by its flag,
 * clears the flag and reports through onResult. ConfigBackup does the actual work, and its
 * detailed code goes to m_lastCode and the log, while the signal carries just 0 or -1.
 */
#include "settings/backup/ExportImportThread.h"

#include "base/PendingConfig.h"
#include "settings/SettingsText.h"
#include "settings/backup/ConfigBackup.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/DAVIrovude.h"

#include <QMutexLocker>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
} // namespace

ExportImportThread::ExportImportThread(QObject* parent) : QThread(parent) {}

ExportImportThread::~ExportImportThread()
{
    // A QThread must not be destroyed while it runs, so a job in progress is waited for.
    wait();
}

void ExportImportThread::StartExport(const QString& path)
{
    // Checked before locking, since run() holds the mutex for the whole job and the caller would
    // otherwise block.
    if (isRunning())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_path = path;
        m_export = true;
        // Read on the GUI thread: the allow-list asks the customisation.
        m_dataFolder = DAVIrovude::GetDataFolder();
        m_allowed = PendingConfig::AllowedNames();
    }
    start(QThread::InheritPriority);
}

void ExportImportThread::StartImport(const QString& path)
{
    if (isRunning())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_path = path;
        m_import = true;
        m_dataFolder = DAVIrovude::GetDataFolder();
        m_allowed = PendingConfig::AllowedNames();
    }
    start(QThread::InheritPriority);
}

void ExportImportThread::run()
{
    QMutexLocker lock(&m_mutex);
    if (m_export) {
        const int code = ConfigBackup::Export(m_dataFolder, m_allowed, m_path);
        m_lastCode = code;
        // Left set, it would make the next import run as an export, because run() tests this flag
        // first.
        m_export = false;
        VMSDBG_Printf_f(kLogMask, kLogLevel, "ExportImportThread::run", "export result %d", code);
        lock.unlock();
        if (code == ConfigBackup::Ok)
            emit onResult(0, SettingsText("K9681_ImportExportConfig_ExportSuccess"), false);
        else
            emit onResult(-1, SettingsText("K4711_Fail"), false);
        return;
    }
    if (m_import) {
        QStringList staged;
        const int code = ConfigBackup::Stage(m_path, m_dataFolder, m_allowed, &staged);
        m_lastCode = code;
        m_import = false;
        VMSDBG_Printf_f(kLogMask, kLogLevel, "ExportImportThread::run", "import result %d, %d files", code,
                        int(staged.size()));
        lock.unlock();
        if (code == ConfigBackup::Ok)
            emit onResult(0, SettingsText("K9683_ImportExportConfig_ImportSuccess"), true);
        else
            emit onResult(-1, SettingsText("K9684_ImportExportConfig_ImportFailed"), false);
    }
}
