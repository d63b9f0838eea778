#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>

#include <functional>

class CVMSApplication;

// Drops the message through which accessibility clients ask a window for its accessible object
// (WM_GETOBJECT, 61); every other native message passes. Only Windows sends that message.
class MyNativeFilter : public QAbstractNativeEventFilter
{
public:
    static constexpr unsigned int kGetObjectMessage = 61;
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
};

// Copies the files of source into destination (made when missing) and then each sub-folder the same
// way. Start-up itself applies "TempBak" through PendingConfig.
void CopyDirectory(const QString& source, const QString& destination);

// What a test build may add to the program: called once the application object exists.
struct ClientHooks
{
    std::function<void(CVMSApplication&)> onApplication;
    // Called once the main window shows and the data are loaded (a program beside the client opens its
    // own page there).
    std::function<void(CVMSApplication&)> onMainWindow;
};

// Exit codes of the program (seen as 255, 254, 253 and 252 by the parent). A stop signal (SIGTERM,
// SIGINT, SIGHUP) ends the client in order with ClientExitNormal.
enum ClientExitCode : int {
    ClientExitNormal = 0,
    ClientExitSecondInstance = -1,
    ClientExitLoginFailed = -2,
    ClientExitSyncFailed = -3,
    ClientExitDataFolderReadOnly = -4,
};

// The whole run of the client: preparation, single instance, log-in, main window, event loop, shut-down
// and, on request, the restart.
int VMSClientMain(int argc, char** argv, const ClientHooks& hooks = ClientHooks());
