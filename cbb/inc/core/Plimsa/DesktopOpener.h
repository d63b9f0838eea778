#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens files and folders with the program the desktop associates with them (xdg-open through Qt): a
// folder in the file manager, a picture in the viewer. Paths travel as URLs, never through a shell. Tests
// put a handler of their own in place so that nothing is launched. GUI thread only.
namespace DesktopOpener {

using Handler = std::function<bool(const QUrl& url)>;

// Replaces the desktop; an empty handler brings the desktop back.
void SetHandler(Handler handler);
bool Open(const QUrl& url);
// An existing local file or folder; false for anything else.
bool OpenLocal(const QString& path);

// Shows an existing local file selected in the desktop's file manager (its FileManager1 service on the
// session bus, asked without waiting); where no file manager answers, its folder opens. Tests put a
// handler of their own in place (an empty one brings the desktop back); false for a missing file.
void SetSelectHandler(Handler handler);
bool ShowInFolder(const QString& file);

} // namespace DesktopOpener
