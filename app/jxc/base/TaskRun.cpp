#include "base/TaskRun.h"

#include <QTimer>

TaskRun::TaskRun(JXTickSource clock) : QObject(nullptr), m_quietPeriod(clock)
{
    m_quietPeriod.Setup(kQuietPeriodMs);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TaskRun::OnTimer);
    m_timer->setInterval(kTickMs);
}

void TaskRun::Trigger()
{
    if (!m_timer->isActive())
        m_timer->start();
    m_quietPeriod.Update(0);
}

bool TaskRun::IsWaiting() const
{
    return m_timer->isActive();
}

void TaskRun::OnTimer()
{
    if (!m_quietPeriod.Check(0, false))
        return;
    emit SignalDoTask();
    // Stopped after the emission: a trigger made by the connected slot does not lead to a second signal.
    m_timer->stop();
}
