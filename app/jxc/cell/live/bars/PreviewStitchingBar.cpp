/*
 * Keeps the stitching slider and the camera's distance in step through tasks of the cell. Showing
 * the strip reads the distance at once and starts a timer that repeats the read, and each valid
 * answer lands in m_distance and the slider. In the other direction, a settled slider value is
 * written here only when sigStitchingDistanceChanged has no listener. Both ways fetch the camera's
 * address on the GUI thread and pass copies to the task.
 */
#include "cell/live/bars/PreviewStitchingBar.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/customslider.h"
#include "cell/media/DeviceControlWrappers.h"
#include "cell/panel/Cell.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTimerEvent>

namespace {
constexpr char kReadTask[] = "OnImageStitching";
} // namespace

PreviewStitchingBar::PreviewStitchingBar(PreviewActionCtrl* ctrl, QWidget* cell)
    : StitchingWidget(ctrl, cell), m_ctrl(ctrl)
{
    connect(Slider(), &customslider::realValueChanged, this, &PreviewStitchingBar::OnRealValueChanged);
}

void PreviewStitchingBar::OnRealValueChanged(double metres)
{
    // an owner that listens writes the distance through its own worker
    auto* cell = qobject_cast<Cell*>(parentWidget());
    if (!cell || !m_ctrl ||
        isSignalConnected(QMetaMethod::fromSignal(&StitchingWidget::sigStitchingDistanceChanged)))
        return;
    QByteArray cgi;
    int channel = 0;
    if (m_ctrl->CgiTarget(&cgi, &channel) != 0)
        return;
    // The fraction is cut, not rounded: 7.9 is written as 7.
    const int distance = static_cast<int>(metres);
    cell->SubmitTask(QStringLiteral("OnImageStitchingWrite"), [cgi, channel, distance] {
        return QVariant(SetImageStitching(cgi, channel, distance));
    });
}

PreviewStitchingBar::~PreviewStitchingBar() = default;

void PreviewStitchingBar::showEvent(QShowEvent* event)
{
    StitchingWidget::showEvent(event);
    ReadDistance();
    // Hiding does not stop the timer, so showing again must not start a second one.
    if (m_timerId < 0)
        m_timerId = startTimer(kRefreshMs);
}

void PreviewStitchingBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        StitchingWidget::timerEvent(event);
        return;
    }
    // Ticks go on while the strip is hidden, but they leave the camera alone.
    if (isVisible())
        ReadDistance();
}

void PreviewStitchingBar::ReadDistance()
{
    auto* cell = qobject_cast<Cell*>(parentWidget());
    if (!cell || !m_ctrl)
        return;
    // the address is the application's (GUI thread); the exchange is the worker's
    QByteArray cgi;
    int channel = 0;
    if (m_ctrl->CgiTarget(&cgi, &channel) != 0)
        return;
    // The answer may come after the strip is gone; the guarded pointer is then null and the answer
    // is dropped.
    const QPointer<PreviewStitchingBar> self(this);
    // a read still on its way makes this one wait for the next tick
    cell->SubmitTask(
        QString::fromLatin1(kReadTask),
        [cgi, channel] {
            StitchingSettings settings;
            // An invalid value marks a failed read, so the last distance stays instead of turning
            // into 0.
            return GetImageStitching(cgi, channel, &settings) == 0 ? QVariant(settings.distance) : QVariant();
        },
        [self](const QVariant& distance) {
            if (!self || !distance.isValid())
                return;
            self->m_distance = distance.toInt();
            // m_distance is updated even while the operator holds the slider; only the handle is
            // left alone.
            if (!self->Slider()->isSliderDown())
                self->Slider()->SetRealValue(self->m_distance);
        });
}
