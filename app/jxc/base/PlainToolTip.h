#pragma once

#include <QString>

// A tool tip that shows a name from a device, a server or a file: the name as it stands. Every tool tip of
// the program is a plain-text label (the application's ZODUD::PlainTextGuard makes each label plain as it
// is polished, the tip label too), so "<b>Gate</b>" shows as typed and "<img src=...>" loads nothing. The
// name is not escaped: escaped text would show its entities.
QString PlainToolTip(const QString& text);
