#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <memory>

class IJXCallback;
class IJXRef;
class QTimer;

namespace Ui {
class PageTwowayAudio;
}

// What the talk page is doing.
struct TalkPageState
{
    bool talking = false;
    bool micMuted = false;
    bool speakerMuted = false;
    uint32_t deviceId = 0;
    QString channelName;
    // The operator's microphone mute before the page's talk unmuted it; put back when the talk ends.
    bool micMutedBefore = false;
    bool restoreMic = false;
};

// Two-way talk between the PC's microphone and speaker and one device channel or IP speaker: picked in
// the page's tree (recorders and IP speakers that talk) or dropped from a device tree onto the picture.
// The talk runs in the program's one talk worker; the three shared records (running talk, live
// listening, broadcast) let the features end one another's audio.
class PageTwowayAudio : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // The format of device-tree drags.
    static const char kDragFormat[];
    // The right the operator needs on the device.
    static constexpr int kTalkRight = 20;
    // Device ability: two-way talk.
    static constexpr int kAbilityTalk = 15;
    // Media library notification of a talk that failed or was lost.
    static constexpr uint32_t kTalkFailed = 2104;

    explicit PageTwowayAudio(int id, QWidget* parent = nullptr);
    ~PageTwowayAudio() override;

    const TalkPageState& State() const { return m_state; }
    bool IsTalkTransitioning();
    // A talk waits for the one it replaces to end.
    bool IsHandingOver() const { return m_handingOver != nullptr; }
    long OnTalkNotify(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

signals:
    void sigStartTalk(uint devid, uint chnid, bool bIpsChn);
    void sigStopBroadcast();

public slots:
    void OnStartTalk(uint deviceId, uint channelIndex, bool ipsChannel);
    void OnStopTalk();
    void OnBtnTalkClicked();
    void OnTreeDoubleClicked(const QModelIndex& index);
    void OnDeviceDeleted(uint deviceId);
    void SetTalkingState(bool talking);
    void SetMicMute(bool muted);
    void SetSpeakerMute(bool muted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A talk that replaces another: where it goes, and the old talk's address it waits for.
    struct HandOver
    {
        uint deviceId = 0;
        uint channelIndex = 0;
        bool ipsChannel = false;
        bool ownStopped = false;
        QString oldUrl;
        int round = 0;
    };
    // One look at the talk being handed over: start, wait again or give up.
    void LookAtHandOver();
    // Starts the talk now that none is current; ownStopped: the page's own talk ended for it.
    void StartTalkNow(uint deviceId, uint channelIndex, bool ipsChannel, bool ownStopped);
    void SyncVolumes();
    void Notify(const QString& text);
    // Ends the live listening after the operator agrees; false when the talk must not start.
    bool EndListening();
    // Whether the talk in the shared record is still the one this page started.
    bool OwnTalkRuns() const;
    // Idle; the page's own talk ended here (own): the microphone's mute goes back as the operator had it,
    // else whoever ended the talk has the microphone now and the mute stays as it is.
    void EndTalk(bool own);
    void RestoreMicrophone();

    std::unique_ptr<Ui::PageTwowayAudio> m_ui;
    TalkPageState m_state;
    RefPtr<IJXCallback> m_callback;
    bool m_attached = false;
    QString m_talkUrl; // the address of the page's talk while it runs
    QTimer* m_handOverTimer;
    std::unique_ptr<HandOver> m_handingOver;
    // the tree is built at the first show and follows the device notices from then on
    bool m_treeLoaded = false;
};
