#pragma once

#include <QSlider>
#include <QStringList>

class QTimer;

// The stitching distance slider: a ruler from 1 m to 200 m over slider units 1-20,000, finer at short
// distances. Clicks jump to the pointer, wheel notches move by a step of the ruler and are reported once
// the wheel has rested for 500 ms.
class customslider : public QSlider
{
    Q_OBJECT

public:
    static constexpr int kDebounceTickMs = 250;
    static constexpr int kWheelRestMs = 500;
    static constexpr int kStartValue = 5500;

    explicit customslider(QWidget* parent = nullptr);

    // Moves to the distance without any signal.
    void SetDistance(double metres);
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
    void EmitDistance();

    double m_realValue = 0;
    int m_upStep = 10;
    int m_downStep = 10;
    qint64 m_wheelTime = 0;
    QStringList m_labels;
    QTimer* m_debounce;
};
