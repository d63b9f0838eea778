#pragma once

#include "shell/StopSignals.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Steps of a whole-program flow, one after the other: each waits (polled) until it is ready, then acts.
// A step not ready within the limit ends the flow through stuck. Once the client is asked to stop (a stop
// signal), no further step starts.
class FlowSteps : public QObject
{
public:
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    FlowSteps(QObject* parent, std::function<void(const QString& name)> started,
              std::function<void(const QString& name)> stuck, int pollMs, int limitMs)
        : QObject(parent), m_started(std::move(started)), m_stuck(std::move(stuck)), m_limitMs(limitMs)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.setInterval(pollMs);
    }

    void Start(QList<Step> steps)
    {
        m_steps = std::move(steps);
        m_step = 0;
        m_clock.start();
        m_timer.start();
    }

private:
    void Poll()
    {
        if (m_step >= m_steps.size() || StopSignals::Requested()) {
            m_timer.stop();
            return;
        }
        const Step& step = m_steps.at(m_step);
        if (!step.ready()) {
            if (m_clock.elapsed() > m_limitMs) {
                m_timer.stop();
                m_stuck(step.name);
            }
            return;
        }
        m_started(step.name);
        ++m_step;
        m_clock.restart();
        // A step may open a modal dialog: acting after this timer's slot has returned lets the dialog's
        // loop fire the timer again (a timer never fires while its own slot runs).
        QTimer::singleShot(0, this, [act = step.act] { Act(act); });
    }

    // An act waits for events (a list to show, a picture to settle) on the GUI thread's stack: it runs in an
    // event loop of its own, because the client's ordered stop takes the windows away only once every nested
    // loop has returned, never under an act that still holds them.
    static void Act(const std::function<void()>& act)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop, &act] {
            act();
            loop.quit();
        });
        loop.exec();
    }

    std::function<void(const QString&)> m_started;
    std::function<void(const QString&)> m_stuck;
    int m_limitMs;
    QList<Step> m_steps;
    int m_step = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
