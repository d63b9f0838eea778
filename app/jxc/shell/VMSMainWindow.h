#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/CLogout.h"
#include "Plimsa/PageMainWindow.h"

#include <QFuture>
#include <QList>
#include <QMap>

#include <set>

class CAboutDlg;
class CJXString;
class CloudAccountDialog;
class DownLoadDialog;
class IVMSDataUSR;
class PageControlPanel;
class QAction;
class QDockWidget;
class SystemTrayIcon;
struct __AolAct;

// The window the operator works in: a tabbed page window whose fixed first tab is the control panel. It
// shows itself once every main page has its initial data (2001), remembers the open pages between runs,
// closes after the operator's confirmation and goes down when the server exits (2008).
class VMSMainWindow : public ZODUD::PageMainWindow, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kDailyCheckMs = 86400000;
    static constexpr int kServerExitWatchdogMs = 15000;
    static constexpr int kCloseWatchdogMs = 30000;
    static constexpr int kRestoreSplashMs = 3000;
    static constexpr int kSwitchUserSplashMs = 1000;
    static constexpr int kDownloadWidth = 550;
    static constexpr int kDownloadHeightMargin = 40;
    static constexpr int kDownloadRightMargin = 10;
    static constexpr int kDownloadReenableMs = 400;

    VMSMainWindow();
    ~VMSMainWindow() override;

    PageControlPanel* GetControlPanel() const { return m_controlPanel; }
    DownLoadDialog* GetDownloadDialog() const { return m_downloadDialog; }
    CLogout* GetExitDialog() const { return m_exitDialog; }
    CAboutDlg* GetAboutDialog() const { return m_aboutDialog; }
    SystemTrayIcon* GetTrayIcon() const { return m_trayIcon; }
    void OpenMainView();
    void GetDeviceCgiUrl(int deviceId, CJXString& url);
    int GetExitFullScreenType() const { return m_exitFullScreenType; }
    bool IsShownForData() const { return m_shown; }
    bool IsClosing() const { return m_closing; }
    // The end of the exit menu's path once the operator confirmed: last run saved, pages torn down, log-out,
    // server detached, event loop left with 0. A stop signal takes it without the questions.
    void EndSession();

    // Page-window frame.
    void OnCancelLogin() override;
    void OnSwitchUer() override;
    void ReloadStyleSheets() override;
    ZODUD::PageBase* GetPageById(int id) override;
    using ZODUD::PageMainWindow::OnPageOpened;
    // A page asked for by its id opens as the control panel opens its own buttons' pages.
    void OnPageOpened(int pageId) override;
    void SetAccount(IVMSDataUSR* user) override;
    bool IsPageOpenedById(int id) override;
    void ExitMainWindow(bool byUser) override;
    // A video panel of the library or of the program (cell panel, cell): going down sends it Escape.
    static bool IsVideoPanel(const QObject* widget);

    // Dispatcher.
    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;

    void SaveLastRunStatus();
    void RecoverLastRunStatus();
    void OpenMainViewFullScreen();
    void ExitAllFullScreen();
    void RestartAfterImport();
    QDockWidget* CreateEventDock();
    // Asks the about dialog for a newer version on a pool thread; the answer comes back queued.
    void StartUpgradeCheck();
    // Checks the exit password of the logged-in operator with the server.
    static CLogout::PasswordCheck VerifyExitPassword(const QString& password);

    // The right map handed to the permission widgets for a user.
    static QMap<int, QList<__AolAct>> BuildRightMap(const IVMSDataUSR* user);
    // Whether the restoration of the last run already ran in this process.
    static bool IsLastRunRestored();

public slots:
    void OnCloud();
    void OnRecall() override;
    void OnTrayIconEvent(int kind);
    void on_btnDownLoad_clicked(bool checked);
    void btndownloadblocksignal();
    void OnSettingSystem();
    void OnSettingHelp();
    void OnAppAbout();
    void OnOpenSource();
    void OnToolOpenPlayer();
    void slot_downloadDialogHide();
    void slos_showdownloadprogress(int percent);
    void closePreviewTab(ZODUD::PageBase* page);
    void OnPwdModifyTriggered();
    void OnUpgradeChecked(int result);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Answers the requests that areas make of the program (AppRequests) and gives them the device page's
    // CGI addresses.
    void AnswerAreaRequests();
    void BuildSettingsMenu();
    void ApplyUserRights(IVMSDataUSR* user);
    // The operator's confirmation of closing or switching; false keeps the window as it is.
    bool ConfirmExit();
    // Asks before stopping running downloads; false keeps them (and the window).
    bool StopDownloadsConfirmed(bool warning);
    // Ends the running modal dialogs and menus (their loops return once control is back in them).
    static void CloseModalDialogs();
    // The rest of EndSession, once no dialog's loop runs any more: pages torn down, log-out, loop left.
    void FinishSession();

    static constexpr int kUpgradeAvailable = 0;

    int m_dailyTimer = 0;
    bool m_shown = false;
    bool m_closing = false;
    // Set once the close has kept the open tabs, before they are removed.
    bool m_lastRunSaved = false;
    SystemTrayIcon* m_trayIcon = nullptr;
    CAboutDlg* m_aboutDialog = nullptr;
    PageControlPanel* m_controlPanel = nullptr;
    DownLoadDialog* m_downloadDialog = nullptr;
    CloudAccountDialog* m_cloudDialog = nullptr;
    QDockWidget* m_eventDock = nullptr;
    CLogout* m_exitDialog = nullptr;
    QAction* m_aboutAction = nullptr;
    // The last upgrade check; waited for before the about dialog goes.
    QFuture<void> m_upgradeCheck;
    int m_exitFullScreenType = 0;
};
