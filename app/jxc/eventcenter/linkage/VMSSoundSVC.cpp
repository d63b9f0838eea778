/*
 * Plays one alarm clip at a time, started directly from OnLinkageEvent rather than through the
 * base class's queue. The worker only watches the time limit: OnWork calls StopAction, which emits
 * SignalStop, and the connected OnStopPlay ends the clip. Because the connection is automatic, a
 * signal emitted on the worker is queued to the thread this object lives in. m_current holds one
 * reference, kept after the clip ends until another event replaces it or the service is destroyed.
 */
#include "eventcenter/linkage/VMSSoundSVC.h"

#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/SoundPlayer.h"

namespace {
QString ConfiguredSound(int number)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    return config ? QString::fromUtf8(config->GetAlarmOption().GetAlarmSound(number)) : QString();
}
} // namespace

VMSSoundSVC::VMSSoundSVC(SoundFileOf soundFile, JXTickSource clock)
    : m_timeout(clock), m_soundFile(soundFile ? std::move(soundFile) : SoundFileOf(ConfiguredSound))
{
    m_timeout.Setup(kPlayMs);
    connect(this, &VMSSoundSVC::SignalStop, this, &VMSSoundSVC::OnStopPlay);
    ThreadStart();
}

VMSSoundSVC::~VMSSoundSVC()
{
    // The worker goes first, since OnWork uses members that are torn down from here on.
    ThreadStop();
    if (m_current)
        m_current->Release();
    m_sound.reset();
}

bool VMSSoundSVC::TakesPrecedence(const IVMSEvent* candidate, const IVMSEvent* playing)
{
    // Strictly lower wins: 0 interrupts 2, while 1 does not interrupt 1, so a playing sound
    // survives a newcomer of equal priority.
    return candidate->GetPriority() < playing->GetPriority();
}

int VMSSoundSVC::OnLinkageEvent(IVMSEvent* event, int, bool)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!event)
        return 0;
    // Only the event type is compared, so the end of an alarm on another device stops the clip
    // too.
    if (m_current && event->GetCode() == VMS_EVENT_END && event->GetEvent() == m_current->GetEvent()) {
        OnStopPlay();
        return 0;
    }
    if (event->GetCode() == VMS_EVENT_START) {
        if (m_current && IsPlaying()) {
            if (!TakesPrecedence(event, m_current))
                return 0;
            OnStopPlay();
        }
        StartPlay(event);
    }
    return 0;
}

int VMSSoundSVC::StartPlay(IVMSEvent* event)
{
    if (!event)
        return 0;
    if (m_current)
        m_current->Release();
    m_current = event;
    m_current->AddRef();
    const QString path = m_soundFile(event->GetACTSound());
    if (path.isEmpty()) {
        VMSDBG_Printf_f(0x7fff, 1, "VMSSoundSVC::StartPlay", "no soudn file==> %d",
                        int(event->GetACTSound()));
        return 0;
    }
    m_timeout.Update();
    m_sound.reset(SoundPlayer::CreateClip(path));
    if (m_sound)
        m_sound->Play(kLoops);
    return 0;
}

bool VMSSoundSVC::IsPlaying() const
{
    return m_sound && !m_sound->IsFinished();
}

int VMSSoundSVC::StopAction()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    emit SignalStop();
    return 0;
}

void VMSSoundSVC::OnStopPlay()
{
    // Stops can arrive with no clip left, for instance from the time limit after an end event, and
    // then do nothing. No lock is taken here, as OnLinkageEvent calls this with m_mutex already
    // held.
    if (!m_sound)
        return;
    m_sound->Stop();
    m_sound.reset();
}

int VMSSoundSVC::OnWork()
{
    if (m_timeout.Check()) {
        StopAction();
        m_timeout.Update();
    }
    return 0;
}
