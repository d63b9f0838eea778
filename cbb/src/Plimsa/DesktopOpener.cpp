#include "Plimsa/DesktopOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
DesktopOpener::Handler& CurrentHandler()
{
    static DesktopOpener::Handler handler;
    return handler;
}
} // namespace

namespace DesktopOpener {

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

} // namespace DesktopOpener
