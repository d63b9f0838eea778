#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// The switchable things of a simulated device's channels, kept as state: warning light and whistle,
// image stitching, the smart light, one alarm output per channel (the first few), and the talk
// sessions the device answers (channel 0 is the device's own talk). Lives on the main thread.
class ChannelControls
{
public:
    struct Options
    {
        int channels = 1;
        bool lights = true;   // every channel has a warning light and a whistle
        bool whistleOnly = false; // ... a whistle only
        int alarmOutputs = 1; // channels 1..n have an alarm output (numbered like the channel)
        bool talk = true;     // the device and every channel answer talk
        // Smart-light modes every channel's camera can take (0 close, 1 manual, 2 auto); empty: no smart
        // light. A channel starts in the last of them.
        QList<int> smartLightModes;
        // Focus modes the cameras offer (bit 0 auto focus off/on, bit 1 manual/auto); 0: none.
        uint32_t autoFocusMask = 0;
        bool ptz = false;            // PTZ cameras: focus reset and positioning by a drawn box
        int coaxChannels = 0;        // channels 1..n are analog cameras on coaxial cable
        QList<int> listenDenied;     // channels the device's user may not listen to
        QList<int> lightsRefused;    // channels whose warning light and whistle refuse every switch
        bool broadcast = true;       // the device takes voice broadcasts
        bool peopleCounting = false; // the cameras count people (ability 21)
        bool faceSmart = false;      // channels send smart streams with faces (ability 25)
        bool plates = false;         // the cameras read plates (abilities 17 and 22)
        bool faceSearch = false;     // the device searches the faces it captured (ability 20)
    };

    explicit ChannelControls(const Options& options);

    // Answers the command when it is one of the controls' (the user's rights among them); false for others.
    bool Handle(const CgiRequest& request, CgiAnswer& answer);
    // Abilities for the device's information answer: ability numbers and per-channel flags.
    void FillInfo(CgiNode& content) const;

    // Talk: false when that channel has no talk or already talks.
    bool CanTalk(int channel) const;
    bool HasTalk(int channel) const;
    void BeginTalk(int channel);
    void EndTalk(int channel);
    void CountTalk(int channel, qint64 bytes);
    // "light=0|1 whistle=0|1 alarmout=0|1 stitching=0|1 distance=D smartlight=M talking=0|1 received=N
    // sessions=N autofocus=F afwrites=N" of a channel (M -1 without a smart light; N the focus modes
    // written).
    QByteArray StateText(int channel) const;

private:
    struct Channel
    {
        int light = 0;
        int whistle = 0;
        int stitching = 0;
        int distance = 10000;
        int alarmOut = 0;
        int smartLight = -1;
        int autoFocus = 0;
        int autoFocusWrites = 0;
        bool talking = false;
        qint64 talkBytes = 0;
        int talkSessions = 0;
    };
    // Channel of a CGI channel number counted from 0; null when there is none.
    Channel* AtZeroBased(qint64 channel);
    Channel* Output(qint64 output);
    void WriteImageSettings(int channel, CgiNode& out) const;
    // The rights of the device's user: listening to each channel ("Audio_NN").
    void WriteUserRights(CgiNode& out) const;
    bool SetSmartLight(int channel, const CgiNode& in, QString* why);

    Options m_options;
    std::vector<Channel> m_channels; // index 0: the device itself, then channels from 1
};
