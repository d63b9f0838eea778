/*
 * Turns clicks, drags and wheel notches on a horizontal slider into a distance in metres and draws
 * the ruler behind the handle. StitchingScale converts between slider units and metres; changes of
 * value pass through sliderChange, which reports them at once by ComputeRealValue. The wheel is
 * the exception: m_wheelTime holds the tick of the last notch, zero when no report is pending, and
 * while it is set the report is left to the polling timer.
 */
#include "cell/live/bars/customslider.h"

#include "cell/live/bars/StitchingScale.h"

#include "JXBase/JXClock.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kStep = 100;
// Clicks and ruler marks are mapped with the same offset and span; a click on a mark gives that
// mark's value only while they agree.
constexpr int kPressOffset = 12;
constexpr int kPressSpanLess = 26;
constexpr int kRulerLeft = 12;
constexpr int kRulerRightLess = 10;
constexpr int kTickHeight = 7;
constexpr int kBaselineLift = 5;
constexpr int kUnitRightLess = 17;
constexpr int kArrowLength = 10;
constexpr int kArrowShift = 6;
constexpr double kArrowSpread = 0.5;
constexpr double kPi = 3.1415926;
} // namespace

customslider::customslider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent),
      m_labels({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("50"),
                QStringLiteral("100"), QStringLiteral("200")}),
      m_debounce(new QTimer(this))
{
    setProperty("uitype", QStringLiteral("customslider"));
    installEventFilter(this);
    // The range comes first: QSlider starts with 0 to 99 and would cut the start value of 5500
    // down to 99.
    setRange(StitchingScale::kMinimum, StitchingScale::kMaximum);
    setValue(kStartValue);
    setTickPosition(QSlider::NoTicks);
    // Without tracking a drag changes the value only on release, so it is reported once and not at
    // each pixel.
    setTracking(false);
    setPageStep(kStep);
    setSingleStep(kStep);
    setAttribute(Qt::WA_StyledBackground, true);
    connect(this, &QSlider::valueChanged, this, &customslider::UpdateWheelSteps);
    connect(m_debounce, &QTimer::timeout, this, &customslider::OnDebounceTick);
    m_debounce->start(kDebounceTickMs);
}

void customslider::SetRealValue(double metres)
{
    const QSignalBlocker blocker(this);
    setValue(StitchingScale::ValueForDistance(metres));
}

void customslider::UpdateWheelSteps(int value)
{
    const std::pair<int, int> steps = StitchingScale::WheelSteps(value);
    m_upStep = steps.first;
    m_downStep = steps.second;
}

void customslider::OnDebounceTick()
{
    // Polled every 250 ms, so the report follows the last notch by about 500 to 750 ms.
    if (m_wheelTime == 0 || JXGetTickMS() - m_wheelTime < kWheelRestMs)
        return;
    m_wheelTime = 0;
    ComputeRealValue();
}

void customslider::ComputeRealValue()
{
    m_realValue = StitchingScale::DistanceForValue(value());
    const double stepped = StitchingScale::Stepped(m_realValue);
    // From 1 to under 50 m the stored distance is the stepped one; outside that it stays as
    // computed, while the signal carries the stepped value in each case.
    if (m_realValue >= 1 && m_realValue < 50)
        m_realValue = stepped;
    emit realValueChanged(stepped);
}

void customslider::sliderChange(SliderChange change)
{
    if (change == QAbstractSlider::SliderValueChange && m_wheelTime == 0 && !signalsBlocked()) {
        qDebug() << "Slider value changed to" << value();
        qDebug() << "Slider doubleValue changed to" << double(value());
        ComputeRealValue();
    }
    QSlider::sliderChange(change);
}

void customslider::mousePressEvent(QMouseEvent* event)
{
    // Ends the wait for the wheel, as sliderChange would otherwise hold back the report of this
    // click.
    m_wheelTime = 0;
    QSlider::mousePressEvent(event);
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), event->pos().x() - kPressOffset,
                                             width() - kPressSpanLess, false));
}

void customslider::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Set before setValue, which calls sliderChange at once and must find the wheel pending.
        m_wheelTime = JXGetTickMS();
        setValue(delta > 0 ? value() + m_upStep : value() - m_downStep);
    }
    event->accept();
}

void customslider::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QSlider::paintEvent opens its own on the same
        // widget; the handle then lies over the ruler.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int w = width() + 4;
        const int h = height() - 2;
        const double m = h / 2.0;
        const int baseline = y() + h - kBaselineLift;
        painter.drawLine(QPointF(kRulerLeft, m), QPointF(w - kRulerRightLess, m));
        const QFontMetrics metrics(font());
        for (int i = 0; i < m_labels.size(); ++i) {
            // each mark where the handle stands for its distance
            const int x = QStyle::sliderPositionFromValue(minimum(), maximum(), StitchingScale::BreakValue(i),
                                                          width() - kPressSpanLess) +
                          kPressOffset;
            const int half = metrics.boundingRect(m_labels[i]).width() / 2;
            painter.drawText(x - half, baseline, m_labels[i]);
            painter.drawLine(x, static_cast<int>(m - kTickHeight), x, static_cast<int>(m));
        }
        painter.drawText(w - kUnitRightLess, baseline, QStringLiteral("m"));
        const double ex = w - kRulerRightLess;
        const double ey = m;
        // The shaft is level, so the angle is pi, back along the line: the barbs end about 8.8
        // pixels behind the tip and 4.8 above and below it.
        const double a = std::atan2(ey - m, ex - kRulerLeft) + kPi;
        QPainterPath arrow;
        arrow.moveTo(ex + std::cos(a - kArrowSpread) * kArrowLength + kArrowShift,
                     ey + std::sin(a - kArrowSpread) * kArrowLength);
        arrow.lineTo(ex + kArrowShift, ey);
        arrow.lineTo(ex + std::cos(a + kArrowSpread) * kArrowLength + kArrowShift,
                     ey + std::sin(a + kArrowSpread) * kArrowLength);
        arrow.closeSubpath();
        painter.fillPath(arrow, Qt::white);
    }
    QSlider::paintEvent(event);
}
