#pragma once

#include <QObject>

class DeviceWorkerRunner;
class PagePreview;
class PreviewCell;

// The live page's device workers: the runner whose short-lived workers answer the window tool bar's
// questions about the camera off the GUI thread, its answers turned into the page's own signals, and image
// stitching on a window, which pauses a running tour while the operator sets the distance. GUI thread only.
class LiveDeviceWorkers : public QObject
{
    Q_OBJECT

public:
    // Makes the runner (the page's session keeps it) and ties its answers to the page.
    explicit LiveDeviceWorkers(PagePreview* page);

    DeviceWorkerRunner* Runner() const { return m_runner; }

    void Stitching(PreviewCell* window, bool open);
    // The operator's distance for the current window's camera.
    void StitchingDistance(double distance);
    // The current window lays its stitching widget out again (full screen and its end).
    void ResetStitchingWidget();

private:
    // Stitching on window index opened or closed: the tour pauses with it and goes on after it.
    void PauseTour(int index, bool on);

    PagePreview* m_page;
    DeviceWorkerRunner* m_runner;
};
