#pragma once

#include "cell/live/bars/StitchingWidget.h"

// The stitching strip as a live cell carries it: the strip itself, which also follows the camera, reading
// its distance when it shows and every 2 s while it shows (as the cell's task "OnImageStitching", off the
// GUI thread), so that a distance set elsewhere reaches the slider. A distance the operator settles on
// goes out by sigStitchingDistanceChanged to the strip's owner, which writes it; a strip nobody listens to
// writes it itself (the cell's task, the fraction dropped).
class PreviewStitchingBar : public StitchingWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 2000;

    PreviewStitchingBar(PreviewActionCtrl* ctrl, QWidget* cell);
    ~PreviewStitchingBar() override;

    // The distance as last read from the camera, in whole metres (0 before the first answer).
    int Distance() const { return m_distance; }

public slots:
    void OnCloseClicked() { on_btn_close_clicked(); }
    void OnRealValueChanged(double metres);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Reads the camera's distance into the slider, unless the operator holds it.
    void ReadDistance();

    PreviewActionCtrl* m_ctrl;
    int m_timerId = -1;
    int m_distance = 0;
};
