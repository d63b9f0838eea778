#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// The goals a bench checks: each is printed with its figure as met or MISSED, and the bench ends with
// ExitCode(): 2 when any was missed (scripts/bench reads that as "missed"), else 0.
class BenchGoals
{
public:
    static BenchGoals& Get()
    {
        static BenchGoals goals;
        return goals;
    }
    // what: the goal in words; figure: what this run measured, in words; met: whether it holds.
    void Check(const std::string& what, const std::string& figure, bool met)
    {
        std::printf("goal %s: %s: %s\n", met ? "met" : "MISSED", what.c_str(), figure.c_str());
        std::fflush(stdout);
        if (!met)
            m_missed.push_back(what + " (" + figure + ")");
    }
    int ExitCode() const
    {
        for (const std::string& missed : m_missed)
            std::printf("missed: %s\n", missed.c_str());
        return m_missed.empty() ? 0 : 2;
    }

private:
    std::vector<std::string> m_missed;
};

// printf-style text for the figures above.
inline std::string Figure(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Figure(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
