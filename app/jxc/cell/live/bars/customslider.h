#pragma once

#include <QSlider>
#include <QStringList>

class QTimer;

// The stitching distance slider (the style sheet knows it by its "uitype", "customslider"): a ruler from
// 1 m to 200 m over slider units 1-20,000, finer at short distances. Clicks jump to the pointer, wheel
// notches move by a step of the ruler and are reported once the wheel has rested for 500 ms.
class customslider : public QSlider
{
    Q_OBJECT

public:
    static constexpr int kDebounceTickMs = 250;
    static constexpr int kWheelRestMs = 500;
    static constexpr int kStartValue = 5500;
    static constexpr double kStartDistance = 10.0;

    explicit customslider(QWidget* parent = nullptr);

    // Moves to the distance without any signal (SetDistance: the live page's name).
    void SetRealValue(double metres);
    void SetDistance(double metres) { SetRealValue(metres); }
    // The distance of the slider's value (rounded to half metres below 50 m) becomes the real value and is
    // reported (EmitDistance: the live page's name).
    void ComputeRealValue();
    void EmitDistance() { ComputeRealValue(); }
    double RealValue() const { return m_realValue; }
    int UpStep() const { return m_upStep; }
    int DownStep() const { return m_downStep; }

signals:
    void realValueChanged(double value);

public slots:
    void UpdateWheelSteps(int value);
    void OnDebounceTick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    double m_realValue = kStartDistance;
    int m_upStep = 10;
    int m_downStep = 10;
    qint64 m_wheelTime = 0;
    QStringList m_labels;
    QTimer* m_debounce;
};

// The cell's name of the slider.
using StitchingSlider = customslider;
