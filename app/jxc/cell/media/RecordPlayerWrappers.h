#pragma once

#include "cell/media/RecordRequests.h"

#include "VAZavu/JXPlayer.h"

class CJXFileDesc;
class CJXFileDescList;
class QString;
class QWidget;

// The player wrappers of record playback, instant playback of a live cell and local record files, with
// the pass-through controls of players and synchronous playback tasks. Same rules as the live wrappers:
// one fixed sequence, first failure returned, what was opened undone.

// Searches the period into files and plays them from timeStart. An existing task is joined (the cells of
// one synchronous playback share it), a null one is created; the task stays the caller's even when the
// player fails. -4 without a list, -11 when nothing is found.
int StartRecordPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const RecordPlayRequest& request,
                      CJXFileDescList* files);
// As StartRecordPlayer on a list of its own and a task of its own, decoding as configured; fills the
// segments of the files found. Nothing survives a failure.
int StartInstantPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window,
                       const RecordPlayRequest& request, InstantPlaybackSegments* segments);
// Its second half, on files searched already: the search may wait long on the network, the open does not,
// so a caller can search without its lock and open with it.
int OpenInstantPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const CJXFileDescList& files,
                      const RecordPlayRequest& request, InstantPlaybackSegments* segments);
// Plays a local record file (mp4, dav, avi, jxfs) from its start. Nothing survives a failure.
int StartLocalFilePlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const QString& filePath);

int PlayerPause(JXPLAYER player);
int PlayerResume(JXPLAYER player);
int PlayerSeekFile(JXPLAYER player, const CJXFileDesc* file);
int PlayerSetPlayBackMode(JXPLAYER player, int mode);
int PlayerSetSpeed(JXPLAYER player, int speed);
int PlayerStep(JXPLAYER player);
// The state word, then the recorded time shown; the first failure.
int GetPlayerStateAndTime(JXPLAYER player, uint32_t* state, CJXTime* time);
// Starts the player, then seeks to the time.
int StartPlayerAt(JXPLAYER player, const CJXTime& time);

int PlayerTaskCreate(JXPLAYERTASK* task, int mode);
// The handle is null afterwards.
int PlayerTaskDelete(JXPLAYERTASK* task);
int PlayerTaskPause(JXPLAYERTASK task);
int PlayerTaskResume(JXPLAYERTASK task);
int PlayerTaskSetPlayBackMode(JXPLAYERTASK task, int mode);
int PlayerTaskSetSpeed(JXPLAYERTASK task, int speed);
int PlayerTaskSync(JXPLAYERTASK task, const CJXTime& time, bool on);
int PlayerTaskGetSpeed(JXPLAYERTASK* task, int* speed);
int PlayerTaskSeekTime(JXPLAYERTASK task, const CJXTime& time);
