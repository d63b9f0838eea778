#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QVector>

class QUrlQuery;

// The pan-tilt heads of a device's channels: answers the CGI's PTZ commands and keeps what each channel
// was told last, for tests to read back (control path "ptz").
class PtzService
{
public:
    explicit PtzService(int channels);

    static bool IsPtzCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // "command=C moving=0|1 speed1=S speed2=S moves=N box=x1,y1,x2,y2 mode=M" of channel "idc" (from 1).
    QByteArray StateText(const QUrlQuery& query) const;

private:
    struct Head
    {
        int command = -1;
        bool moving = false;
        int speed1 = 0;
        int speed2 = 0;
        int moves = 0;
        int box[4] = {};
        int mode = 0;
    };
    CgiAnswer Control(const CgiNode& content);
    CgiAnswer Locate(const CgiNode& content);
    Head* HeadOf(const CgiNode& content);

    QVector<Head> m_heads;
};
