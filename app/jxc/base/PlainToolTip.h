#pragma once

#include <QString>

// A tool tip that shows a name from a device, a server or a file as it stands. Qt shows a tool tip as rich
// text when it looks like markup, so "<b>Gate</b>" would show in bold and "<img src=...>" would load a file:
// such text goes out escaped inside a paragraph that keeps its spaces and line breaks. Other text is returned
// unchanged.
QString PlainToolTip(const QString& text);
