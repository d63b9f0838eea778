#pragma once

#include "PtzHead.h"

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

class QUrlQuery;
struct AVFrame;

// The PTZ heads of a device's channels: answers the CGI's PTZ commands, the PTZ configuration (presets,
// tours, abilities; only with --ptz), coaxial commands and the presets of IoT devices, and keeps what each
// channel was told last for tests to read back (control path "ptz"). The live pictures draw each head's
// position from other threads, so every entry locks.
class PtzService
{
public:
    static constexpr int kMaxPresets = 40;
    static constexpr int kMaxTours = 8;
    static constexpr int kMaxPatrols = 4;
    static constexpr int kMaxPresetsPerTour = 16;
    static constexpr int kIotSlots = 32;

    // clock: milliseconds for the heads (tests pass their own); null: a monotonic clock.
    PtzService(int channels, bool ptzConfig, PtzHead::Clock clock = {});
    ~PtzService();

    static bool IsPtzCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // "command=C moving=0|1 speed1=S speed2=S moves=N pan=P tilt=T zoom=Z tour=N visits=a,b,.. linescan=0|1
    // patrol=N light=0|1 coax=N coaxoption=N box=x1,y1,x2,y2 mode=M" of channel "idc" (from 1).
    QByteArray StateText(const QUrlQuery& query) const;
    // "refusetours=1|0" of channel "idc" (from 1): the channel refuses (or answers again) the reads of its
    // tours, while its presets still answer.
    void ApplyControl(const QUrlQuery& query);
    // Draws the head's view into a live picture of the channel (from 1): landmarks every 30 degrees of pan
    // and 15 of tilt that slide as the head moves, and the position as a text line.
    void DrawView(AVFrame* frame, int channel) const;

private:
    struct Channel
    {
        explicit Channel(const PtzHead::Clock& clock) : head(clock) {}
        PtzHead head;
        int command = -1;
        int speed1 = 0;
        int speed2 = 0;
        int moves = 0;
        int box[4] = {};
        int mode = 0;
        int coax = 0;
        int coaxOption = -1;
        int transparent = 0; // pass-through blocks taken
        bool refuseTours = false;
    };
    struct IotSlot
    {
        int number = 0;
        QString name;
    };

    CgiAnswer Dispatch(const CgiRequest& request);
    CgiAnswer Control(const CgiNode& content);
    CgiAnswer Locate(const CgiNode& content);
    CgiAnswer Config(const CgiNode& content, bool presetsOnly);
    CgiAnswer TourSet(const CgiNode& content);
    CgiAnswer PresetSet(const CgiNode& content, bool remove);
    CgiAnswer Iot(const QString& command, const CgiNode& content);
    CgiAnswer Transparent(const CgiNode& content);
    Channel* ChannelOf(const CgiNode& content);

    mutable std::mutex m_mutex;
    bool m_ptzConfig;
    std::vector<std::unique_ptr<Channel>> m_channels;
    IotSlot m_iot[kIotSlots];
};
