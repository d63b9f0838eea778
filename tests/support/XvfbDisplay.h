#pragma once

#include <QProcess>
#include <QString>

// A virtual X screen of its own (Xvfb on a free display number, no listening on TCP) for a client that
// must run on a real window system: drag and drop needs one. Ends with this object.
class XvfbDisplay
{
public:
    XvfbDisplay(int width = 1600, int height = 1000);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Start(int timeoutMs = 10000);
    // ":N" once started.
    QString Name() const { return m_name; }
    QString Error() const { return m_error; }

private:
    int m_width;
    int m_height;
    QString m_name;
    QString m_error;
    QProcess m_process;
};
