#pragma once

#include <QString>

#include <cstdint>
#include <map>

// The wait after failed log-ins, per account: the first failures are free, then every attempt has to
// wait, twice as long after each further failure, up to a limit. Times are wall-clock milliseconds, so
// that a stored wait outlives a restart.
class LoginBackOff
{
public:
    static constexpr int kFreeAttempts = 3;
    static constexpr int64_t kFirstDelayMs = 2000;
    static constexpr int64_t kMaxDelayMs = 60000;

    struct State
    {
        int failures = 0;
        int64_t waitUntil = 0;
    };

    // Milliseconds still to wait before key may try again; 0 when it may.
    int64_t Remaining(const QString& key, int64_t now) const;
    // Counts a failure and answers the new state.
    State Fail(const QString& key, int64_t now);
    // True when key had failures to forget.
    bool Clear(const QString& key);
    void Restore(const QString& key, const State& state);
    // Forgets the states that would end soonest until at most count are left; keep stays.
    void KeepAtMost(size_t count, const QString& keep);

    // Stored form "failures:waitUntil".
    static QString Encode(const State& state);
    static bool Decode(const QString& text, State* state);

private:
    std::map<QString, State> m_states;
};
