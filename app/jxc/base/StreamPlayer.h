#pragma once

#include "VAZavu/JXPlayer.h"

class IJXCallback;
class QObject;

// Makes *player, when there is none yet, for the window and the task, with its stream messages going to
// observer. 0, or the library's code with *player left null.
int EnsureStreamPlayer(JXPLAYER* player, QObject* window, JXPLAYERTASK task, IJXCallback* observer);
