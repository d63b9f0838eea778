/*
 * Lets the operator back up the configuration to a file or bring one back. A click checks the
 * permission, asks for a path and hands the job to one worker thread, with both buttons off until
 * OnResult receives its outcome. An import that needs a restart has its staged files committed
 * there first; then the message is shown, and the client logs out and restarts.
 */
#include "settings/config/ExportImportConfig.h"

#include "base/AppRequests.h"
#include "base/FileChoosers.h"
#include "base/LocalServers.h"
#include "settings/SettingsText.h"
#include "settings/backup/ConfigBackup.h"
#include "settings/backup/ExportImportThread.h"
#include "settings/config/SysConfig.h"

#include "ui_SysConfig.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QDateTime>
#include <QStandardPaths>

namespace {
constexpr int kQuestionWidth = 500;
constexpr int kNoticeWarning = 1;
constexpr char kFilter[] = "*.bak";

// One function shared by all pages of this kind; while it is empty, OnResult calls Restart().
ExportImportConfig::Restarter& CurrentRestarter()
{
    static ExportImportConfig::Restarter restarter;
    return restarter;
}

QString DesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Tells the operator about a refusal itself, so the callers simply return.
bool Allowed()
{
    if (SysConfig::MayExportImport())
        return true;
    ZODUD::NotifierManager::instance().notify(SettingsText("K2356_Fail"), SettingsText("K4755_ErrNoPri"),
                                              kNoticeWarning, QStringLiteral("#"));
    return false;
}

bool Asked(QWidget* parent, const QString& text)
{
    return ZODUD::MessageBox::Information(parent, SettingsText("K4705_Message"), kQuestionWidth, text,
                                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
} // namespace

ExportImportConfig::ExportImportConfig(int kind, SysConfig* owner)
    : SysConfigPage(kind, owner), m_thread(new ExportImportThread(this))
{
    Form()->btnExportCfg->setText(SettingsText("K9679_ImportExportConfig_Export"));
    Form()->btnImportCfg->setText(SettingsText("K9678_ImportExportConfig_Import"));
    connect(Form()->btnExportCfg, &QPushButton::clicked, this, &ExportImportConfig::OnExportClicked);
    connect(Form()->btnImportCfg, &QPushButton::clicked, this, &ExportImportConfig::OnImportClicked);
    connect(m_thread, &ExportImportThread::onResult, this, &ExportImportConfig::OnResult);
}

ExportImportConfig::~ExportImportConfig()
{
    // A job still running finishes first: a back-up is only ever written whole, and staged files become
    // the next start's configuration only when the operator agreed.
    m_thread->wait();
}

QString ExportImportConfig::DefaultFileName()
{
    // MM is the month and mm the minute; at 14:07:09 the name ends in 140709 before the extension,
    // so names sort by time.
    return QStringLiteral("Config_%1.bak")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
}

void ExportImportConfig::SetRestarter(Restarter restarter)
{
    CurrentRestarter() = std::move(restarter);
}

void ExportImportConfig::SetBusy(bool busy)
{
    // Both buttons go together because export and import share m_thread, which must not be given a
    // second job while one runs.
    Form()->btnExportCfg->setEnabled(!busy);
    Form()->btnImportCfg->setEnabled(!busy);
}

void ExportImportConfig::OnExportClicked()
{
    if (!Allowed())
        return;
    const QString path = FileChoosers::ChooseSaveFile(
        Owner(), SettingsText("K9679_ImportExportConfig_Export"),
        DesktopFolder() + QLatin1Char('/') + DefaultFileName(), QLatin1String(kFilter));
    if (path.isEmpty())
        return;
    SetBusy(true);
    m_thread->StartExport(path);
}

void ExportImportConfig::OnImportClicked()
{
    if (!Allowed())
        return;
    // Asked before the file dialog, so any answer but Yes ends the import with nothing read or
    // staged.
    if (!Asked(Owner(), SettingsText("K9682_ImportExportConfig_ImportNote")))
        return;
    const QString path = FileChoosers::ChooseOpenFile(
        Owner(), SettingsText("K9678_ImportExportConfig_Import"), DesktopFolder(), QLatin1String(kFilter));
    if (path.isEmpty())
        return;
    SetBusy(true);
    m_thread->StartImport(path);
}

void ExportImportConfig::OnResult(int res, QString msg, bool bkillexe)
{
    // Comes first so that each early return below leaves the page usable again.
    SetBusy(false);
    const QString title = SettingsText("K4705_Message");
    if (res != 0) {
        ZODUD::MessageBox::Warning(Owner(), title, msg);
        return;
    }
    if (!bkillexe) {
        ZODUD::MessageBox::Information(Owner(), title, msg);
        return;
    }
    const QString dataFolder = DAVIrovude::GetDataFolder();
    // The commit must succeed before a restart is announced. If it fails, the staged files are
    // discarded, so the next start does not pick them up, and the client keeps running.
    if (ConfigBackup::Commit(dataFolder) != ConfigBackup::Ok) {
        ConfigBackup::Discard(dataFolder);
        ZODUD::MessageBox::Warning(Owner(), title, SettingsText("K9684_ImportExportConfig_ImportFailed"));
        return;
    }
    ZODUD::MessageBox::Information(Owner(), title, msg);
    if (CurrentRestarter())
        CurrentRestarter()();
    else
        Restart();
}

void ExportImportConfig::Restart()
{
    // The logout comes before the local servers are stopped, and the restart request comes last;
    // without an application object the logout is skipped.
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    if (app)
        app->Logout();
    LocalServers::StopStarted();
    AppRequests::Instance().RestartAfterImport();
}
