#pragma once

#include "Plimsa/VideoGrid.h"

#include <QObject>
#include <QPointer>

class DeviceWorkerRunner;
class PagePreview;
class PreviewCell;
class StitchingWidget;

// The live page's device workers: the runner whose short-lived workers answer the window tool bar's
// questions about the camera off the GUI thread, its answers turned into the page's own signals, and image
// stitching on a window, which pauses a running tour while the operator sets the distance. The page has one
// stitching widget, made the first time and kept: it moves to the window whose stitching opens, centred
// along the window's bottom, and hides when the stitching ends. GUI thread only.
class LiveDeviceWorkers : public QObject
{
    Q_OBJECT

public:
    // Makes the runner (the page's session keeps it) and ties its answers to the page.
    explicit LiveDeviceWorkers(PagePreview* page);
    ~LiveDeviceWorkers() override;

    DeviceWorkerRunner* Runner() const { return m_runner; }

    void Stitching(ZODUD::VideoGrid* window, bool open);
    // The operator's distance for the current window's camera.
    void StitchingDistance(double distance);
    // The stitching widget, while stitching is open on a window, closes and shows again on the current
    // window (full screen and its end).
    void ResetStitchingWidget();
    // Null until stitching opened once.
    StitchingWidget* GetStitchingWidget() const;

private:
    // Stitching on window index opened or closed: the window learns whether its stitching holds the tour.
    void PauseTour(int index, bool on);

    // The widget on the window, placed and shown.
    void AttachStitchingWidget(PreviewCell* window);

    PagePreview* m_page;
    DeviceWorkerRunner* m_runner;
    QPointer<StitchingWidget> m_stitching;
};
