#pragma once

#include "JXBase/CJXTimeout.h"

#include <QObject>

class QTimer;

// Turns a burst of triggers into one SignalDoTask, 500 to 600 ms after the last trigger. GUI thread only.
class TaskRun : public QObject
{
    Q_OBJECT

public:
    // clock: the tick source of the quiet period; the library's clock unless a test gives its own.
    explicit TaskRun(JXTickSource clock = nullptr);

    void Trigger();
    bool IsWaiting() const;

signals:
    void SignalDoTask();

public slots:
    void OnTimer();

private:
    static constexpr int kTickMs = 100;
    static constexpr uint32_t kQuietPeriodMs = 500;

    QTimer* m_timer = nullptr;
    CJXTimeout m_quietPeriod;
};
