#pragma once

#include <QWidget>

// The recording indicator of a live cell's status bar: a red dot that goes dark for 200 ms every second
// and the running time of the local recording.
class RecordDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit RecordDisplay(QWidget* parent = nullptr);
    ~RecordDisplay() override;

    // From 00:00:00; nothing while it runs.
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    int Elapsed() const { return m_elapsed; }
    QString Text() const;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_timerId = -1;
    int m_elapsed = 0;
    bool m_dotVisible = true;
    bool m_running = false;
};
