#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's settings flow in the real client, driven by the test hook (option settingsflow=1 with
// settingsdir=<folder of the test's files>). First run: change the picture and recording folders on the
// file-save page, save the pop-up settings, take a snapshot and a short recording from a live window,
// export the configuration, change the folder, the pop-up, the tool-bar buttons (the live window shows the
// choice) and the display scale (its picture takes the shape), import the back-up (the client restarts).
// Second run: the exported settings are back; a hostile back-up is refused; the help centre and its guide
// open from the settings menu; close.
struct SettingsFlowHooks
{
    std::function<QString(const QString& name)> option;
    std::function<void(const QString& line)> log;
    std::function<void(VMSMainWindow* window)> close;
};

void RunSettingsFlow(VMSMainWindow* window, const SettingsFlowHooks& hooks);
