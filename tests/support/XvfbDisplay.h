#pragma once

#include <QProcess>
#include <QString>

// An X screen of the test's own (Xvfb, 1600x1000, no window manager, no TCP), for a client that must run
// on the xcb platform: drags run the window system's drag loop, which the offscreen platform does not.
// The server goes when this goes.
class XvfbDisplay
{
public:
    static constexpr int kStartTimeoutMs = 10000;

    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Whether the Xvfb program is installed.
    static bool Available();
    // Starts the server and waits (bounded) until it names its display; false, with the reason in Error,
    // when it does not.
    bool Start(int timeoutMs = kStartTimeoutMs);
    void Stop();
    // ":N" once started.
    QString Name() const { return m_name; }
    QString Error() const { return m_error; }

private:
    QProcess m_process;
    QString m_name;
    QString m_error;
};
