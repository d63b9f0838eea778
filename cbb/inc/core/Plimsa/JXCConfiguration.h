#pragma once

#include "Plimsa/JXCOptions.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/IJXSignal.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The one client configuration object of the process with its live option blocks, stored as JSON
// ("options.json") in the data folder. A missing or malformed file gives the defaults.
class JXCConfiguration
{
public:
    static constexpr uint32_t kCodeReloaded = 2;
    static constexpr uint32_t kCodeShowRow = 0x10000;

    static JXCConfiguration* GetJXCConfig();
    static void Teardown();

    JXC::CommonOption& GetCommonOption() { return m_common; }
    JXC::FileSaveOption& GetFileOption() { return m_file; }
    JXC::PlaybackOption& GetPlaybackOption() { return m_playback; }
    JXC::VideoOption& GetVideoOption() { return m_video; }
    JXC::ToolbarOption& GetToolBarOption() { return m_toolbar; }
    JXC::AlarmOption& GetAlarmOption() { return m_alarm; }
    JXC::EmailOption& GetEmailOption() { return m_email; }
    JXC::PopupOption& GetPopupOption() { return m_popup; }

    // Listeners get (code, 0, null, null) synchronously on the raising thread.
    void Attach(IJXCallback* listener);
    void Detach(IJXCallback* listener);
    void OnSwitchConfig(int row);

    // Reads every block from storage again (defaults where absent) and tells the listeners.
    int Reload();
    // Writes one block's section; 0 or -1.
    int SaveBlock(const JXC::OptionBlock& block);
    // Writes every live block; 0 or -1.
    int SaveAll();
    QString FilePath() const { return m_path; }

private:
    JXCConfiguration();
    ~JXCConfiguration();
    friend struct std::default_delete<JXCConfiguration>;
    void Raise(uint32_t code);
    QJsonObject ReadDocument(bool* malformed) const;
    int WriteDocument(const QJsonObject& root) const;
    std::vector<JXC::OptionBlock*> Blocks();

    QString m_path;
    JXC::IVMSLastRun m_lastRun;
    JXC::CommonOption m_common;
    JXC::FileSaveOption m_file;
    JXC::PlaybackOption m_playback;
    JXC::VideoOption m_video;
    JXC::ToolbarOption m_toolbar;
    JXC::AlarmOption m_alarm;
    JXC::EmailOption m_email;
    JXC::PopupOption m_popup;
    QMutex m_listenerMutex;
    std::vector<IJXCallback*> m_listeners;
    mutable QMutex m_fileMutex;
};

// The settings-changed signal of the process: after a settings page saved an option block, every attached
// callback is called on the GUI thread with the page's kind as code (0 e-mail, 1 file save, 2 playback,
// 3 video, 4 common, 5 tool bar, 6 alarm sound); the block already holds the saved values. It outlives the
// configuration object, so that late listeners can still detach.
IJXSignal& ConfigChangedSignal();
