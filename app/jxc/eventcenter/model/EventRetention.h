#pragma once

struct JXCServer;

// How long the event store keeps events: the keep time the common settings offer (one day to six months),
// and a count above which the oldest go first.
namespace EventRetention {
constexpr int kMaxEvents = 1000000;
constexpr int kDefaultKeepTime = 4; // one month

// Days kept for a keep-time choice (1 one day, 2 a week, 3 half a month, 4 a month, 5 two months, 6 three
// months, 7 six months); a value outside them keeps the default month.
int KeepDaysOf(int keepTime);
// Hands the configured retention to the server's event store, which applies it on its own thread.
int Apply(JXCServer* server);
} // namespace EventRetention
