#pragma once

#include <QObject>
#include <QString>

// Requests an area makes of the program around it (open a page, the player tool, a restart), and news one
// area gives to others, without knowing who answers: the shell connects the answers when it builds the
// main window. Signals are delivered on the GUI thread.
class AppRequests : public QObject
{
    Q_OBJECT
public:
    // The event loop's result that makes the program start itself again.
    static constexpr int kRestartCode = 551;

    static AppRequests& Instance();

    // Asks for the restart after an import; with nobody to answer (no main window), the event loop ends
    // with the restart code itself.
    void RestartAfterImport();

signals:
    // Opens the control panel's page of that id (a settings or alarm-centre sub-page id included).
    void sigOpenPage(int pageId, bool tip);
    // Starts the player program, or raises it when it runs.
    void sigOpenPlayerTool();
    // The configuration was imported: save the last run and start again.
    void sigRestartAfterImport();
    // A device's access key changed; downloads of that device use the new one.
    void sigDeviceKeyChanged(uint deviceId, const QString& key);

private:
    AppRequests() = default;
};
