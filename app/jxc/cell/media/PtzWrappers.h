#pragma once

#include "VAZavu/JXPlayer.h"

#include <QByteArray>

// Pan-tilt commands of a cell's channel: moves and stops through the device, and a zoom onto a box drawn
// on the picture through its CGI. Both block (run them in tasks).

enum PtzCommand : int {
    PTZ_UP = 0,
    PTZ_DOWN = 1,
    PTZ_LEFT = 2,
    PTZ_RIGHT = 3,
    PTZ_STOP = 4, // the stop of the stream path
    PTZ_LEFT_UP = 32,
    PTZ_RIGHT_UP = 33,
    PTZ_LEFT_DOWN = 34,
    PTZ_RIGHT_DOWN = 35,
};

struct PtzRequest
{
    int command = PTZ_UP;
    bool stop = false;
    bool viaStream = false; // inside the playing stream (devices of the IoT kind)
    int channel = 1;        // from 1
    int speed1 = 0;         // a direction's speed; a diagonal's first
    int speed2 = 0;         // a diagonal's second speed
    JXPLAYER player = nullptr;
    QByteArray deviceUrl;
    QByteArray key1;
    QByteArray key2;
};
// 0 or the device's code: through the device, or for viaStream inside the player's stream (-9 without one).
int SendPtzCommand(const PtzRequest& request);

struct Ptz3DLocateRequest
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int mode = 0;
    int channel = 1; // from 1
    QByteArray cgiUrl;
    QByteArray user;
    QByteArray password;
};
int PtzLocate3D(const Ptz3DLocateRequest& request);
