// The classic playback frame as a program of its own: the client's start-up and log-in on the same data
// folder (the same accounts and rights), with the frame opened as a page of the main window.
#include "shell/CVMSApplication.h"
#include "shell/ClientMain.h"
#include "shell/PlaybackFrameHost.h"
#include "shell/VMSMainWindow.h"

int main(int argc, char** argv)
{
    ClientHooks hooks;
    hooks.onMainWindow = [](CVMSApplication& app) {
        PlaybackFrameHost::Open(qobject_cast<VMSMainWindow*>(app.GetMainWindow()));
    };
    return VMSClientMain(argc, argv, hooks);
}
