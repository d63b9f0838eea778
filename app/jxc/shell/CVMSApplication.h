#pragma once

#include "base/AppRequests.h"
#include "shell/ServerNotifyRouter.h"

#include "JXBase/IJXRef.h"
#include "Plimsa/Applicatioin.h"

#include <QSettings>
#include <QString>

#include <atomic>
#include <cstdint>

class CJXString;
class CLoginDlg;
class IJXCallback;
class IVMSDataUSR;
class JXCSplash;
class SingleApp;
class VMSAppEvent;
class VMSFacility;
class VMSMainWindow;

// The program's application object: holds the attached server, the current user, the main window, the
// log-in dialog, the splash and the facility; turns server notifications into application events and
// hands every application event to the dispatcher registry.
class CVMSApplication : public ZODUD::Applicatioin, public CJXObject
{
public:
    static constexpr int kRestartCode = AppRequests::kRestartCode;

    CVMSApplication(int& argc, char** argv);
    ~CVMSApplication() override;

    static CVMSApplication* GetApp();

    void SetLanguage(const QString& code) override;
    QString GetLanguage() override;
    JXCServer* GetServer() override;
    void SetServer(JXCServer* server) override;
    QWidget* GetMainWindow() override;
    IVMSDataUSR* GetCurrentUser() override;
    void ShowSplashMessage(const QString& text, int ms) override;
    int StartLocalServers() override;
    bool Logout() override;
    void ShowBuildTag(QEvent* event) override;

    // Runs the log-in (automatic unless the switch-login flag was set, else the dialog). On success the
    // server handle is set and the logged-in account is the current user.
    bool Login();
    bool CreateMainWindow();
    // Attaches to the server and asks for a full synchronisation; -1 without a server handle.
    int LoadMeta();
    void PostDataSync(int value);
    // The server's callback (callback thread).
    long OnServerNotify(uint32_t code, intptr_t reserved, IJXRef* record, IJXRef* object);
    bool IsLoggedIn() const;
    bool IsCategoryInitialised(int category) const;
    // GUI thread. Ignores another user's record while a current user is held.
    void UpdateCurrentUser(IVMSDataUSR* user) override;
    // Both wait, when asked while a splash text is shown, until the page that showed it has returned.
    void DetachServer();
    // Logs out, then detaches and leaves the event loop with kRestartCode once the log-out has settled; the
    // event loop runs meanwhile. A second call while one is under way does nothing.
    bool Restart();
    // Detaches, logs in again and synchronises afresh; -1 when the log-in fails. Nothing calls it.
    int Relogin();
    // Showing a splash text runs the event loop inside the handler of the page that shows it: pages must not
    // be torn down meanwhile.
    bool IsShowingSplashText() const { return m_splashTexts > 0; }
    // A stop signal: from the main window the exit menu's path without its questions, before it the
    // running dialog ends (a log-in as cancelled); the event loops are left with 0.
    void StopInOrder(int signo);
    void DeleteWindows();
    void KillByTime(int ms, bool flag);
    void GetDeviceCgiUrl(int deviceId, CJXString& url);
    void ApplyStyleSheets();
    // The user-interface library's application style on a widget. Nothing calls it.
    void SetAppStyle(QWidget* widget);
    // True when a running process's program file name contains name (case-sensitive).
    static bool IsProcessRunning(const QString& name);

    void SetSingleApp(SingleApp* guard) { m_singleApp = guard; }
    SingleApp* GetSingleApp() const { return m_singleApp; }
    void SetStartLanguage(const QString& code) { m_startLanguage = code; }
    QString GetStartLanguage() const { return m_startLanguage; }
    QString GetSkin();
    JXCSplash* GetSplash() const { return m_splash; }
    VMSFacility* GetFacility() const { return m_facility; }
    VMSMainWindow* GetVMSMainWindow() const { return m_mainWindow; }
    CLoginDlg* GetLoginDialog() const { return m_loginDlg; }

    bool notify(QObject* receiver, QEvent* event) override;
    bool OnAppEvent(VMSAppEvent* event);

    // Whether a Shift + Control press at globalPos opens the build label over a window of that geometry.
    static bool IsBuildTagPress(const QRect& windowGeometry, const QPoint& globalPos,
                                Qt::KeyboardModifiers mods);
    static QString BuildTagText();

private:
    void TakeLoggedInUser();

    QSettings m_settings;
    JXCServer* m_server = nullptr;
    QString m_language;
    QString m_skin;
    QString m_startLanguage;
    int m_syncValue = 0;
    int m_splashTexts = 0;
    // Set once a restart has logged out and waits to leave the event loop.
    bool m_restarting = false;
    VMSMainWindow* m_mainWindow = nullptr;
    CLoginDlg* m_loginDlg = nullptr;
    JXCSplash* m_splash = nullptr;
    IVMSDataUSR* m_currentUser = nullptr;
    VMSFacility* m_facility = nullptr;
    SingleApp* m_singleApp = nullptr;
    IJXCallback* m_serverCallback = nullptr;
    // Read on the server's callback thread.
    std::atomic<bool> m_loggedIn{false};
    ServerNotifyRouter m_router;
};
