#pragma once

#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"

#include "JXBase/CJXTimeout.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class SoundClip;

// Plays the alarm sound of an alarm whose rule asks for one: one sound at a time, stopped by the end of an
// alarm of the same event type or about five seconds after it started.
class VMSSoundSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    static constexpr uint32_t kPlayMs = 5000;
    static constexpr int kLoops = 100;
    // The sound file of a sound number; the alarm option block's unless a test gives its own.
    using SoundFileOf = std::function<QString(int number)>;

    explicit VMSSoundSVC(SoundFileOf soundFile = nullptr, JXTickSource clock = nullptr);
    ~VMSSoundSVC() override;

    int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) override;
    int GetKind() override { return LINKAGE_SVC_SOUND; }
    int OnWork() override;
    int StopAction() override;

    int StartPlay(IVMSEvent* event);
    bool IsPlaying() const;
    IVMSEvent* CurrentEvent() const { return m_current; }

signals:
    void SignalStop();

public slots:
    void OnStopPlay();

private:
    // A takes precedence over B when it is more urgent (0 urgent ... 2 normal).
    static bool TakesPrecedence(const IVMSEvent* candidate, const IVMSEvent* playing);

    IVMSEvent* m_current = nullptr;
    CJXTimeout m_timeout;
    std::unique_ptr<SoundClip> m_sound;
    std::mutex m_mutex;
    SoundFileOf m_soundFile;
};
