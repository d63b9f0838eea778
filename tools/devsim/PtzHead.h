#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The pan-tilt-zoom head of one simulated channel: commands move it at their speed until their stop, and
// presets, tours, patrols, the line scan and the horizontal scan run against a clock that tests replace.
// Not thread-safe: the owner locks.
class PtzHead
{
public:
    using Clock = std::function<int64_t()>; // milliseconds, never going back

    struct Position
    {
        double pan = 0;   // degrees, 0 to under 360
        double tilt = 30; // degrees, 0 (level) to 90 (straight down)
        double zoom = 1;  // 1 to kMaxZoom
        double focus = 50;
        double iris = 50;
    };
    struct TourStop
    {
        int preset = 0;
        int dwellS = 0;
        int speed = 0;
    };
    struct Preset
    {
        Position position;
        QString name;
    };

    static constexpr double kDegreesPerSpeed = 5; // per second and speed step
    static constexpr double kMaxZoom = 30;
    static constexpr int kMaxVisits = 64;
    // The special preset that sends the head back to zero; it cannot be stored.
    static constexpr int kHomePreset = 33;

    explicit PtzHead(Clock clock);

    // A command of JXDevicePTZControl; false when the head refuses it (an unknown preset, tour or patrol).
    bool Command(int command, int64_t param1, int64_t param2, int64_t param3, bool stop);
    Position Now();
    // Positioning by a box drawn on the picture, corners in a 8192 x 8192 picture: the head turns to the
    // box's centre at once; mode 1 zooms in so that the box fills the picture, mode 2 zooms out by as much,
    // mode 0 only centres. fieldOfView: degrees across the picture's width at zoom 1 (16:9 picture).
    void LocateBox(int x1, int y1, int x2, int y2, int mode, double fieldOfView);
    bool IsMoving() const;

    bool SetPreset(int number, const QString& name);
    bool DeletePreset(int number);
    const std::map<int, Preset>& Presets() const { return m_presets; }

    const std::map<int, std::vector<TourStop>>& Tours() const { return m_tours; }
    bool AddTourStop(int tour, const TourStop& stop);
    bool RemoveTourStop(int tour, int position);
    bool DeleteTour(int tour);
    int RunningTour() const { return m_tour; }
    // Presets that tours reached, oldest first (kept to kMaxVisits).
    const std::vector<int>& Visits() const { return m_visits; }

    int RecordingPatrol() const { return m_recording; }
    int RunningPatrol() const { return m_patrol; }
    bool HasPatrol(int number) const { return m_patrols.count(number) != 0; }
    bool LineScanning() const { return m_lineScan; }
    double LeftBorder() const { return m_leftBorder; }
    double RightBorder() const { return m_rightBorder; }
    bool Scanning() const { return m_hscanRate != 0; }
    bool LightOn() const { return m_light; }
    int FocusResets() const { return m_focusResets; }
    int AutoFocusRuns() const { return m_autoFocus; }

private:
    struct Rates
    {
        double pan = 0;
        double tilt = 0;
        double zoom = 0;
        double focus = 0;
        double iris = 0;
    };
    struct Keyframe
    {
        int64_t atMs = 0;
        Position position;
    };

    void Advance();
    void Integrate(double seconds);
    void MoveTo(const Position& position);
    void StopPrograms();
    void ArriveAtStop(size_t index, int64_t atMs);
    Position PatrolPosition(int64_t atMs) const;

    Clock m_clock;
    int64_t m_lastMs = 0;
    Position m_position;
    Rates m_rates;
    double m_hscanRate = 0;
    std::map<int, Preset> m_presets;
    std::map<int, std::vector<TourStop>> m_tours;
    int m_tour = 0; // running tour, 0 none
    size_t m_tourStop = 0;
    int64_t m_arrivedMs = 0;
    std::vector<int> m_visits;
    std::map<int, std::vector<Keyframe>> m_patrols;
    int m_recording = 0;
    int64_t m_recordStartMs = 0;
    int m_patrol = 0;
    int64_t m_patrolStartMs = 0;
    bool m_lineScan = false;
    double m_leftBorder = 0;
    double m_rightBorder = 0;
    int m_lineDirection = 1;
    bool m_light = false;
    int m_focusResets = 0;
    int m_autoFocus = 0;
};
