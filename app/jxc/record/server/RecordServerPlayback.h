#pragma once

#include "JXBase/CJXTime.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/JXPlayerRecord.h"

#include <memory>

class IJXRFileInfoAV;
class IJXRef;
class QTimer;

namespace ZODUD {
class VideoDisplayPanel;
}

namespace Ui {
class RecordServerPlayback;
}

// Plays one record file of a record server in a single video window; the slider shows the play position
// once a second, and the end of the file stops and closes the player.
class RecordServerPlayback : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kTimerMs = 1000;

    explicit RecordServerPlayback(QWidget* parent = nullptr);
    ~RecordServerPlayback() override;

    int SetRecordFile(IJXRFileInfoAV* file);
    // 0 when the file plays; -1 without a file or a window; else the media library's first failure.
    int StartPlay();

    Ui::RecordServerPlayback* Form() const { return m_ui.get(); }
    JXPLAYER Player() const { return m_player; }

signals:
    void OnEmitStopPlay();

public slots:
    void OnTimer();
    void OnStopPlay();

private:
    long OnStreamEvent(uint32_t code, intptr_t, IJXRef*, IJXRef*);
    long OnSettingsChanged(uint32_t code, intptr_t, IJXRef*, IJXRef*);

    std::unique_ptr<Ui::RecordServerPlayback> m_ui;
    ZODUD::VideoDisplayPanel* m_panel = nullptr;
    JXPLAYERTASK m_task = nullptr;
    JXPLAYER m_player = nullptr;
    RefPtr<IJXRFileInfoAV> m_file;
    QTimer* m_timer = nullptr;
    CJXTime m_begin;
    CJXTime m_end;
    RefPtr<IJXCallback> m_streamCallback;
    RefPtr<IJXCallback> m_settingsCallback;
};
