/*
 * Keeps a failure count and a wait end per key in one map. A caller asks Remaining before an
 * attempt, then reports the outcome through Fail or Clear; Encode, Decode and Restore carry states
 * across a restart. The current time is passed in by the caller.
 */
#include "LoginBackOff.h"

#include <QStringList>

#include <algorithm>

int64_t LoginBackOff::Remaining(const QString& key, int64_t now) const
{
    const auto it = m_states.find(key);
    if (it == m_states.end() || it->second.waitUntil <= now)
        return 0;
    // A clock set back must not turn a short wait into a long one.
    return std::min(it->second.waitUntil - now, kMaxDelayMs);
}

LoginBackOff::State LoginBackOff::Fail(const QString& key, int64_t now)
{
    State& state = m_states[key];
    ++state.failures;
    // The third failure is the first to cost a wait: 2000 ms, then 4000, 8000 and so on. The
    // eighth reaches five doublings, 64000 ms, which is cut to 60000; limiting the doublings also
    // keeps the shift from overflowing.
    if (state.failures >= kFreeAttempts) {
        const int doublings = std::min(state.failures - kFreeAttempts, 5);
        state.waitUntil = now + std::min(kMaxDelayMs, kFirstDelayMs << doublings);
    }
    return state;
}

bool LoginBackOff::Clear(const QString& key)
{
    return m_states.erase(key) > 0;
}

void LoginBackOff::Restore(const QString& key, const State& state)
{
    m_states[key] = state;
}

void LoginBackOff::KeepAtMost(size_t count, const QString& keep)
{
    while (m_states.size() > count) {
        auto soonest = m_states.end();
        for (auto it = m_states.begin(); it != m_states.end(); ++it) {
            if (it->first != keep &&
                (soonest == m_states.end() || it->second.waitUntil < soonest->second.waitUntil))
                soonest = it;
        }
        // Only keep is left, so the map may stay above count.
        if (soonest == m_states.end())
            return;
        m_states.erase(soonest);
    }
}

QString LoginBackOff::Encode(const State& state)
{
    return QString::number(state.failures) + QLatin1Char(':') + QString::number(state.waitUntil);
}

bool LoginBackOff::Decode(const QString& text, State* state)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool failuresOk = false;
    bool untilOk = false;
    const int failures = parts[0].toInt(&failuresOk);
    const qint64 until = parts[1].toLongLong(&untilOk);
    if (!failuresOk || !untilOk || failures < 0)
        return false;
    // Written only after both parts parsed, so a refused text leaves the caller's state untouched.
    state->failures = failures;
    state->waitUntil = until;
    return true;
}
