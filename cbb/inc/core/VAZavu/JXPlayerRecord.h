#pragma once

#include "VAZavu/JXPlayer.h"

class CJXFileDesc;
class CJXFileDescList;
class CJXTime;

// Record playback on a player handle: JXPlayerOpenFile turns the handle into a player of record files
// (device files found by JXMediaSearch, or local files "filer://local/type=rec&format=...&filename=...")
// played as one time line; JXPlayerStart, JXPlayerStop, JXPlayerGetState, JXPlayerSnapshot, JXPlayerShow,
// JXPlayerRefresh and JXPlayerSetDisplayScale then act on it. Stream observers get 4100 when pictures
// arrive, 2104/4101/4102 with a code when a file cannot be read, 2116 with the file's address as the
// CJXMsg's URL when playback moves to another file, and 2118 at the end of the list. Every call answers 0 or
// a negative code (JXPlayerError.h, VAZavuError.h).

// Copies the files (the caller keeps its list). Again on the same handle: replaces the files.
int JXPlayerOpenFile(JXPLAYER player, const CJXFileDescList* files);
// Plays from the recorded moment, or from the next recording after it.
int JXPlayerSeekTime(JXPLAYER player, const CJXTime& time);
// Plays from the start of the opened file with the same address.
int JXPlayerSeekFile(JXPLAYER player, const CJXFileDesc* file);
// Speed code: n > 0 plays n times as fast, n < 0 at 1/|n| (-16 to 16, not 0). From 8 times on only key
// frames are shown.
int JXPlayerSetSpeed(JXPLAYER player, int speed);
int JXPlayerGetSpeed(JXPLAYER player, int* speed);
// 1 forwards, -1 backwards by key frames.
int JXPlayerSetPlayBackMode(JXPLAYER player, int mode);
// Pauses and shows the next picture in the playing direction (reserved: 0).
int JXPlayerStep(JXPLAYER player, int reserved);
int JXPlayerStepI(JXPLAYER player);
int JXPlayerPause(JXPLAYER player);
int JXPlayerResume(JXPLAYER player);
// The recorded time of the picture shown last.
int JXPlayerGetPlaybackTime(JXPLAYER player, CJXTime* time);
inline int JXPlayerGetPlaybackTime(JXPLAYER player, CJXTime& time)
{
    return JXPlayerGetPlaybackTime(player, &time);
}

// Synchronous playback: players created with a task (JXPlayerCreate's third argument) join it; the task's
// pause, resume, speed, direction and seek act on every record player in it, and a player that opens files
// while the task plays in step (JXPlayerTaskSync on) takes the task's speed, direction and pause.
int JXPlayerTaskCreate(JXPLAYERTASK* task, int mode);
// Players still in the task leave it (they keep playing on their own).
int JXPlayerTaskDelete(JXPLAYERTASK task);
int JXPlayerTaskPause(JXPLAYERTASK task);
int JXPlayerTaskResume(JXPLAYERTASK task);
int JXPlayerTaskSetSpeed(JXPLAYERTASK task, int speed);
int JXPlayerTaskGetSpeed(JXPLAYERTASK* task, int* speed);
// The same with the handle itself, as JXPlayerTaskSetSpeed takes it.
inline int JXPlayerTaskGetSpeed(JXPLAYERTASK task, int* speed)
{
    return JXPlayerTaskGetSpeed(&task, speed);
}
int JXPlayerTaskSetPlayBackMode(JXPLAYERTASK task, int mode);
int JXPlayerTaskSeekTime(JXPLAYERTASK task, const CJXTime& time);
// With on, every player of the task goes to the same moment.
int JXPlayerTaskSync(JXPLAYERTASK task, const CJXTime& time, int on);
