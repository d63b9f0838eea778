#pragma once

#include <QElapsedTimer>

class DevsimLauncher;
class GuiGapClock;
class RssSamples;
class SmartPreviewWidget;
class TimedApplication;

// Every channel of the default group in a window of its own, as a drop of the group on the first window.
void ShowGroupInPreview(SmartPreviewWidget* preview, int channels);

// Smart results the simulator sent on one channel (from 1) so far, and on the channels 1..channels together.
qint64 SmartSent(DevsimLauncher& sim, int channel);
qint64 SmartSentOn(DevsimLauncher& sim, int channels);

struct WarmedRun
{
    qint64 openingGapMs = -1; // the longest gap while the windows opened
    qint64 runGapMs = 0;      // the longest gap after that
    int runLongGaps = 0;      // gaps over the clock's long gap after that
    qint64 machineGapMs = 0;  // the same two of a thread with no work beside it (MachineGapClock)
    int machineLongGaps = 0;
};

// Handles events for `seconds` from the start of `run`: the windows open and their decoders start in the
// first 15 s, the gap and the GUI thread's events are measured after that; memory is sampled throughout.
WarmedRun RunAfterWarmUp(TimedApplication& app, QElapsedTimer& run, int seconds, GuiGapClock& gaps,
                         RssSamples& rss);
