#pragma once

#include "CJXPlayer.h"

#include "VAZavu/JXPlayer.h"

#include <atomic>

class CJXRecordPlayer;

// One player handle: the live player, and the record player once the handle opened record files.
struct JXPlayerHandle
{
    explicit JXPlayerHandle(QObject* playerWindow);
    ~JXPlayerHandle();

    CJXPlayer player;
    QObject* window;
    // Made by the first JXPlayerOpenFile and kept until the handle goes, so readers on other threads may
    // take it without a lock.
    std::atomic<CJXRecordPlayer*> record{nullptr};
    JXPLAYERTASK task = nullptr;
};

inline CJXRecordPlayer* RecordOf(JXPLAYER player)
{
    return player->record.load();
}

// Whether the handle is one of the live set (a stale handle answers an error instead of crashing).
bool JXPlayerIsKnown(JXPLAYER player);
// Membership of synchronous playback tasks (JXPlayerRecord.h).
void JXPlayerTaskJoin(JXPLAYERTASK task, JXPLAYER player);
void JXPlayerTaskLeave(JXPLAYERTASK task, JXPLAYER player);
