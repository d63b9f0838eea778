/*
 * Simulates a camera head without a timer or thread: the position is worked out when someone asks.
 * Commands mostly set rates or start a program, and Advance later applies the time that has passed
 * since the last call. It first integrates the rates, then lets a line scan, tour or patrol adjust
 * or replace the result. Whatever changes a rate or stores a position therefore has to call
 * Advance first, or the elapsed time would be counted at the new rate. Each program start calls
 * StopPrograms, so one program at most is running.
 */
#include "PtzHead.h"

#include "VAZavu/JXPtzCommand.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxTilt = 90;
constexpr double kZoomPerSpeed = 0.5; // per second and speed step
constexpr double kLensPerSpeed = 4;   // focus and iris units per second and speed step
constexpr double kLineScanSpeed = 4;
constexpr int kMaxSpeed = 8;
constexpr int kDefaultSpeed = 5;

// A speed of 0 (callers that give none) moves at the middle speed.
double Speed(int64_t value)
{
    // Negative values also get the default, and larger ones are capped: 0 gives 5, 12 gives 8.
    return static_cast<double>(value <= 0 ? kDefaultSpeed : std::min<int64_t>(value, kMaxSpeed));
}

double WrapPan(double pan)
{
    // fmod keeps the sign of its input, so -10 stays -10 and needs the added turn to become 350;
    // 370 gives 10.
    const double wrapped = std::fmod(pan, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}
} // namespace

PtzHead::PtzHead(Clock clock) : m_clock(std::move(clock))
{
    // Without this first reading, the first Advance would count all the time since the clock's
    // zero.
    m_lastMs = m_clock();
}

bool PtzHead::IsMoving() const
{
    // Goes by rates and programs, not by the position: a head pressed against its tilt limit still
    // counts as moving until the stop arrives.
    return m_rates.pan != 0 || m_rates.tilt != 0 || m_rates.zoom != 0 || m_rates.focus != 0 ||
           m_rates.iris != 0 || m_hscanRate != 0 || m_lineScan || m_tour != 0 || m_patrol != 0;
}

PtzHead::Position PtzHead::Now()
{
    Advance();
    return m_position;
}

void PtzHead::Integrate(double seconds)
{
    // Pan wraps round while the other axes halt at their limits. From tilt 30 at -25 degrees per
    // second, two seconds would give -20, which is held at 0.
    m_position.pan = WrapPan(m_position.pan + (m_rates.pan + m_hscanRate) * seconds);
    m_position.tilt = std::clamp(m_position.tilt + m_rates.tilt * seconds, 0.0, kMaxTilt);
    m_position.zoom = std::clamp(m_position.zoom + m_rates.zoom * seconds, 1.0, kMaxZoom);
    m_position.focus = std::clamp(m_position.focus + m_rates.focus * seconds, 0.0, 100.0);
    m_position.iris = std::clamp(m_position.iris + m_rates.iris * seconds, 0.0, 100.0);
}

void PtzHead::Advance()
{
    const int64_t now = m_clock();
    if (now <= m_lastMs)
        return;
    const double seconds = static_cast<double>(now - m_lastMs) / 1000.0;
    m_lastMs = now;
    Integrate(seconds);
    if (m_lineScan) {
        // back and forth between the borders, turning at each
        const double low = std::min(m_leftBorder, m_rightBorder);
        const double high = std::max(m_leftBorder, m_rightBorder);
        double pan = m_position.pan + m_lineDirection * kLineScanSpeed * kDegreesPerSpeed * seconds;
        // Each pass mirrors the overshoot at the border it crossed. With borders 10 and 50, pan 45
        // and one second at 20 degrees per second, 65 folds back to 35 and the direction flips.
        // Equal borders skip the loop and the clamp pins the head there; the turn limit bounds the
        // work after a long gap.
        for (int turns = 0; (pan > high || pan < low) && high > low && turns < 64; ++turns) {
            pan = pan > high ? 2 * high - pan : 2 * low - pan;
            m_lineDirection = -m_lineDirection;
        }
        m_position.pan = std::clamp(pan, low, high);
    }
    if (m_tour != 0) {
        const auto tour = m_tours.find(m_tour);
        if (tour == m_tours.end() || tour->second.empty()) {
            m_tour = 0;
        } else {
            // every stop whose dwell ended moves the head on to the next one, in order, round the list
            const std::vector<TourStop>& stops = tour->second;
            for (int guard = 0; guard < kMaxVisits; ++guard) {
                // At least one second, so that a stop with no dwell still uses up time and the
                // loop can catch up with the clock.
                const int dwellMs = std::max(1, stops[m_tourStop].dwellS) * 1000;
                if (now < m_arrivedMs + dwellMs)
                    break;
                // Arrival is dated to the end of the dwell, not to now, so rare polling does not
                // stretch the tour. With dwells of 2 and 3 seconds from time 0, a call at 5500 ms
                // passes stop 1 at 2000 and is back at stop 0 since 5000.
                ArriveAtStop((m_tourStop + 1) % stops.size(), m_arrivedMs + dwellMs);
            }
        }
    }
    if (m_patrol != 0)
        m_position = PatrolPosition(now);
}

void PtzHead::ArriveAtStop(size_t index, int64_t atMs)
{
    // Callers have checked that the tour exists and has stops, so this lookup does not create an
    // empty one.
    const std::vector<TourStop>& stops = m_tours[m_tour];
    m_tourStop = index;
    m_arrivedMs = atMs;
    const auto preset = m_presets.find(stops[index].preset);
    if (preset != m_presets.end())
        m_position = preset->second.position;
    m_visits.push_back(stops[index].preset);
    if (m_visits.size() > static_cast<size_t>(kMaxVisits))
        m_visits.erase(m_visits.begin());
}

PtzHead::Position PtzHead::PatrolPosition(int64_t atMs) const
{
    const auto found = m_patrols.find(m_patrol);
    if (found == m_patrols.end() || found->second.empty())
        return m_position;
    const std::vector<Keyframe>& frames = found->second;
    // The last keyframe is held for one second before the patrol repeats. Keyframes at 0, 2000 and
    // 5000 ms give a loop of 6000, so 8500 ms after the start falls at 2500 and shows the second
    // one.
    const int64_t length = std::max<int64_t>(1, frames.back().atMs + 1000);
    const int64_t at = (atMs - m_patrolStartMs) % length;
    Position position = frames.front().position;
    // Relies on keyframes being in time order: the last one already reached wins, and the head
    // jumps between them without blending.
    for (const Keyframe& frame : frames)
        if (frame.atMs <= at)
            position = frame.position;
    return position;
}

void PtzHead::StopPrograms()
{
    // The manual rates and a patrol recording are left alone; callers that need the head still
    // clear m_rates themselves.
    m_tour = 0;
    m_patrol = 0;
    m_lineScan = false;
    m_hscanRate = 0;
}

void PtzHead::LocateBox(int x1, int y1, int x2, int y2, int mode, double fieldOfView)
{
    constexpr double kSpan = 8192;
    constexpr double kHeightOverWidth = 9.0 / 16.0;
    Advance();
    StopPrograms();
    Position to = m_position;
    // The visible angle shrinks with zoom. At 60 degrees and zoom 2 the picture spans 30, so a box
    // from x 4096 to 8192, centred at 0.75, turns the head by 7.5 degrees.
    const double across = fieldOfView / to.zoom;
    to.pan = WrapPan(to.pan + ((x1 + x2) / 2.0 / kSpan - 0.5) * across);
    to.tilt = std::clamp(to.tilt + ((y1 + y2) / 2.0 / kSpan - 0.5) * across * kHeightOverWidth, 0.0, kMaxTilt);
    // Only the box's width sets the zoom, in either corner order: 4096 wide gives a factor of 2. A
    // box without width counts as 1, which avoids dividing by zero and ends at a zoom limit.
    const double factor = kSpan / std::max(1, std::abs(x2 - x1));
    if (mode == 1)
        to.zoom = std::clamp(to.zoom * factor, 1.0, kMaxZoom);
    else if (mode == 2)
        to.zoom = std::clamp(to.zoom / factor, 1.0, kMaxZoom);
    MoveTo(to);
}

void PtzHead::MoveTo(const Position& position)
{
    m_position = position;
    m_rates = Rates();
}

bool PtzHead::Command(int command, int64_t param1, int64_t param2, int64_t param3, bool stop)
{
    Advance();
    // Tested by numeric range, so any command value placed between these ends is also treated as a
    // move.
    const bool move = (command >= JXPTZ_UP && command <= JXPTZ_IRIS_CLOSE) ||
                      (command >= JXPTZ_LEFT_UP && command <= JXPTZ_RIGHT_DOWN);
    const double speed = Speed(std::max(param1, param2));
    const double rate = speed * kDegreesPerSpeed;
    // a stop ends every move of the head, as the cameras do
    switch (move && stop ? -1 : command) {
    case -1:
        m_rates = Rates();
        break;
    case JXPTZ_UP:
        // Tilt grows downwards, so up is negative.
        m_rates.tilt = -rate;
        break;
    case JXPTZ_DOWN:
        m_rates.tilt = rate;
        break;
    case JXPTZ_LEFT:
        m_rates.pan = -rate;
        break;
    case JXPTZ_RIGHT:
        m_rates.pan = rate;
        break;
    case JXPTZ_LEFT_UP:
    case JXPTZ_RIGHT_UP:
    case JXPTZ_LEFT_DOWN:
    case JXPTZ_RIGHT_DOWN: {
        const bool left = command == JXPTZ_LEFT_UP || command == JXPTZ_LEFT_DOWN;
        const bool up = command == JXPTZ_LEFT_UP || command == JXPTZ_RIGHT_UP;
        // Diagonals take a speed for each axis, pan from param1 and tilt from param2, where single
        // moves use the larger of the two.
        m_rates.pan = (left ? -1 : 1) * Speed(param1) * kDegreesPerSpeed;
        m_rates.tilt = (up ? -1 : 1) * Speed(param2) * kDegreesPerSpeed;
        break;
    }
    case JXPTZ_ZOOM_IN:
    case JXPTZ_ZOOM_OUT:
        m_rates.zoom = (command == JXPTZ_ZOOM_IN ? 1 : -1) * speed * kZoomPerSpeed;
        break;
    case JXPTZ_FOCUS_NEAR:
    case JXPTZ_FOCUS_FAR:
        m_rates.focus = (command == JXPTZ_FOCUS_FAR ? 1 : -1) * speed * kLensPerSpeed;
        break;
    case JXPTZ_IRIS_OPEN:
    case JXPTZ_IRIS_CLOSE:
        m_rates.iris = (command == JXPTZ_IRIS_OPEN ? 1 : -1) * speed * kLensPerSpeed;
        break;
    case JXPTZ_GOTO_PRESET: {
        // Handled before the lookup because SetPreset refuses this number. The default Position
        // has pan 0, tilt 30 and zoom 1.
        if (param2 == kHomePreset) {
            StopPrograms();
            MoveTo(Position());
            break;
        }
        const auto preset = m_presets.find(static_cast<int>(param2));
        // Refused before StopPrograms, so an unknown preset leaves a running program undisturbed.
        if (preset == m_presets.end())
            return false;
        StopPrograms();
        MoveTo(preset->second.position);
        break;
    }
    case JXPTZ_TOUR: {
        const int tour = static_cast<int>(param1);
        if (param3 == kJXPtzTourStop) {
            if (m_tour == tour)
                m_tour = 0;
            break;
        }
        const auto found = m_tours.find(tour);
        if (param3 != kJXPtzTourStart || found == m_tours.end() || found->second.empty())
            return false;
        StopPrograms();
        m_rates = Rates();
        // Must follow StopPrograms, which clears it, and precede ArriveAtStop, which reads it.
        m_tour = tour;
        ArriveAtStop(0, m_lastMs);
        break;
    }
    case JXPTZ_AF_RESET:
        ++m_focusResets;
        break;
    case JXPTZ_AUTO_FOCUS:
        ++m_autoFocus;
        break;
    case JXPTZ_LIGHT:
        // The light toggles, so acting on the stop as well would undo the press.
        if (!stop)
            m_light = !m_light;
        break;
    case JXPTZ_HSCAN_START:
        StopPrograms();
        // Kept apart from m_rates, so the stop of a manual move does not end the scan.
        m_hscanRate = std::max(1.0, Speed(param1)) * kDegreesPerSpeed;
        break;
    case JXPTZ_HSCAN_STOP:
        m_hscanRate = 0;
        break;
    case JXPTZ_LINESCAN_LEFT:
        m_leftBorder = m_position.pan;
        break;
    case JXPTZ_LINESCAN_RIGHT:
        m_rightBorder = m_position.pan;
        break;
    case JXPTZ_LINESCAN_START:
        StopPrograms();
        m_rates = Rates();
        m_lineScan = true;
        // Starts the sweep inside the borders, whichever of them is the larger.
        m_position.pan = std::clamp(m_position.pan, std::min(m_leftBorder, m_rightBorder),
                                    std::max(m_leftBorder, m_rightBorder));
        break;
    case JXPTZ_LINESCAN_STOP:
        m_lineScan = false;
        break;
    case JXPTZ_PATROL_RECORD_START:
        if (param1 < 1)
            return false;
        StopPrograms();
        m_recording = static_cast<int>(param1);
        m_recordStartMs = m_lastMs;
        // Recording a number again replaces its old keyframes.
        m_patrols[m_recording] = {Keyframe{0, m_position}};
        break;
    case JXPTZ_PATROL_RECORD_STOP:
        if (m_recording != static_cast<int>(param1))
            return false;
        m_patrols[m_recording].push_back(Keyframe{m_lastMs - m_recordStartMs, m_position});
        // Cleared before the shared code below, which would otherwise add the final keyframe
        // twice.
        m_recording = 0;
        break;
    case JXPTZ_PATROL_START:
        if (!HasPatrol(static_cast<int>(param1)))
            return false;
        StopPrograms();
        m_rates = Rates();
        m_patrol = static_cast<int>(param1);
        m_patrolStartMs = m_lastMs;
        break;
    case JXPTZ_PATROL_STOP:
        if (m_patrol == static_cast<int>(param1))
            m_patrol = 0;
        break;
    default:
        return false;
    }
    // a recording patrol keeps where each command left the head
    if (m_recording != 0 && command != JXPTZ_PATROL_RECORD_START)
        m_patrols[m_recording].push_back(Keyframe{m_lastMs - m_recordStartMs, m_position});
    return true;
}

bool PtzHead::SetPreset(int number, const QString& name)
{
    if (number < 1 || number > 255 || number == kHomePreset)
        return false;
    // Brings a moving head up to date, so the preset stores where it is now.
    Advance();
    m_presets[number] = Preset{m_position, name};
    return true;
}

bool PtzHead::DeletePreset(int number)
{
    if (m_presets.erase(number) == 0)
        return false;
    // Stops go with their preset, in every tour.
    for (auto& tour : m_tours) {
        std::vector<TourStop>& stops = tour.second;
        stops.erase(std::remove_if(stops.begin(), stops.end(),
                                   [number](const TourStop& stop) { return stop.preset == number; }),
                    stops.end());
    }
    if (m_tour != 0 && m_tours[m_tour].empty())
        m_tour = 0;
    // The old index could lie beyond the shortened list.
    m_tourStop = 0;
    return true;
}

bool PtzHead::AddTourStop(int tour, const TourStop& stop)
{
    if (tour < 1 || tour > 255 || m_presets.count(stop.preset) == 0)
        return false;
    m_tours[tour].push_back(stop);
    return true;
}

bool PtzHead::RemoveTourStop(int tour, int position)
{
    const auto found = m_tours.find(tour);
    if (found == m_tours.end() || position < 0 || position >= static_cast<int>(found->second.size()))
        return false;
    // Ends the tour, as its current index may no longer fit the list.
    if (m_tour == tour)
        m_tour = 0;
    found->second.erase(found->second.begin() + position);
    if (found->second.empty())
        m_tours.erase(found);
    return true;
}

bool PtzHead::DeleteTour(int tour)
{
    if (m_tours.erase(tour) == 0)
        return false;
    if (m_tour == tour)
        m_tour = 0;
    return true;
}
