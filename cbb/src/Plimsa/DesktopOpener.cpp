/*
 * Opens addresses and local files through the desktop, or through a handler put in its place.
 * Local paths are checked for existence and then take the same route as other addresses. Showing a
 * file in its folder has a separate handler; without one, the file manager is asked by an outside
 * process, and the plain folder is opened if that fails.
 */
#include "Plimsa/DesktopOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
DesktopOpener::Handler& CurrentHandler()
{
    static DesktopOpener::Handler handler;
    return handler;
}

DesktopOpener::Handler& SelectHandler()
{
    static DesktopOpener::Handler handler;
    return handler;
}
} // namespace

namespace DesktopOpener {

// An empty handler brings the desktop's own opening back.
void SetHandler(Handler handler)
{
    CurrentHandler() = std::move(handler);
}

bool Open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const Handler& handler = CurrentHandler();
    return handler ? handler(url) : QDesktopServices::openUrl(url);
}

bool OpenLocal(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return Open(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void SetSelectHandler(Handler handler)
{
    SelectHandler() = std::move(handler);
}

// Unlike OpenLocal, this refuses a folder. Without a handler, true means only that the request was
// started.
bool ShowInFolder(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (const Handler& handler = SelectHandler())
        return handler(url);
    // the freedesktop file-manager call, as an argument list (no shell); its answer comes back later
    auto* ask = new QProcess();
    const QString folder = info.absolutePath();
    QObject::connect(ask, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), ask,
                     [ask, folder](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             OpenLocal(folder);
                         ask->deleteLater();
                     });
    // A process that fails to start never emits finished, so the fallback and the clean-up must
    // happen here. After a crash finished does follow, and acting on both signals would open the
    // folder twice.
    QObject::connect(ask, &QProcess::errorOccurred, ask, [ask, folder](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        OpenLocal(folder);
        ask->deleteLater();
    });
    ask->start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("--type=method_call"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                // a comma would split the array: it goes encoded
                QStringLiteral("array:string:") +
                    url.toString(QUrl::FullyEncoded).replace(QLatin1Char(','), QStringLiteral("%2C")),
                QStringLiteral("string:")});
    return true;
}

} // namespace DesktopOpener
