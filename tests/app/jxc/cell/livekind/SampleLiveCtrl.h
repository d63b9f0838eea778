#pragma once

#include "cell/video/VideoActionCtrl.h"

#include <QByteArray>

class QWidget;

// The smallest action controller of a kind: it opens a live address in the cell's first render view and
// closes it again. Tests and the cell window use it; the live cells have their own.
class SampleLiveCtrl : public VideoActionCtrl
{
    Q_OBJECT

public:
    SampleLiveCtrl(ChannelRef* channel, QObject* parent);
    ~SampleLiveCtrl() override;

    VideoActionState* GetState() override { return &m_state; }
    int Close() override;
    int IsPlayback() override { return 0; }

    // Runs on a task: opens the address under the mutex.
    int StartLive(QWidget* window, const QByteArray& url, int stream);
    int StopLive();
    // The player's own answer, refusal included.
    int SwitchStream(int stream);
    QByteArray Url() const;

private:
    VideoActionState m_state;
    QByteArray m_url;
};
