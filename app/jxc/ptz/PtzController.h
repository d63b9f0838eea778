#pragma once

#include <QMap>
#include <QObject>

#include <cstdint>
#include <functional>

class DeviceCallQueue;

// Runs the PTZ panel's device commands off the GUI thread: one call queue per channel, so that the commands
// of a channel (a press and its release, a preset stored and the list read again) reach the camera in the
// order the operator gave them, while a camera that does not answer holds up neither the GUI nor another
// channel. Each command is a blocking call of the PTZ manager; its result comes back on the GUI thread by
// finished(command, result) and by the command's own answer. GUI thread only.
class PtzController : public QObject
{
    Q_OBJECT

public:
    // The panel's commands, as finished() names them.
    enum Command : int {
        Control = 1,     // pad, lens, light, presets called, tours, scans and patrols run
        PresetWrite = 2, // a preset stored or deleted (the list is read again after it)
        TourWrite = 3,   // a tour's presets changed or the tour deleted
        IotPreset = 4,   // an IoT camera's preset called, stored or deleted through its CGI
        Read = 5,
    };
    using Call = std::function<int()>;
    using Answer = std::function<void(int result)>;

    explicit PtzController(QObject* parent = nullptr);
    // Drops the commands still queued and waits for none: a command running on a silent camera ends on its
    // thread within its time-out, its answer dropped. What a call uses it holds itself.
    ~PtzController() override;

    // Queues call on the channel's queue; answer (may be empty) and finished() follow on the GUI thread.
    void Post(uint32_t channelId, int command, Call call, Answer answer = Answer());
    // Commands of the channel not answered yet.
    int Pending(uint32_t channelId) const;
    int Pending() const;

signals:
    void finished(int command, int result);

private:
    DeviceCallQueue* QueueOf(uint32_t channelId);

    QMap<uint32_t, DeviceCallQueue*> m_queues;
};
