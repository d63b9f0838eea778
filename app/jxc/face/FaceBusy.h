#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

// Runs a device task on the global thread pool under the library's spinner over cover, then hands its
// result to answer on the GUI thread while context lives. The task must hold copies of what it uses: it
// may outlive context.
namespace FaceBusy {
void Run(QWidget* cover, QObject* context, std::function<int()> task, std::function<void(int)> answer);
// Tasks still running (tests wait for none).
int Running();

// One CGI session for one operation: opens it on the device's address, runs the calls, closes it; an address
// that is empty or does not open answers -1. For tasks, never the GUI thread.
template <class Calls> int WithSession(const QString& url, Calls calls)
{
    JXCGIHANDLE handle = nullptr;
    if (url.isEmpty() || JXCGIConfigCreate(&handle, url.toUtf8().constData()) != 0 || !handle)
        return -1;
    const int result = calls(handle);
    JXCGIConfigDelete(handle);
    return result;
}
} // namespace FaceBusy
