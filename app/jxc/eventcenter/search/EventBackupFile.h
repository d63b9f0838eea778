#pragma once

#include <QString>

#include <vector>

class IVMSEvent;

// The event back-up: an XML document "Events" with one "Event" per event, ten elements each named by the
// translated column titles. Written to a temporary file that replaces path only once complete, so an
// interrupted back-up never leaves half a file; 0, or -1 when the file cannot be written.
int WriteEventBackup(const QString& path, const std::vector<const IVMSEvent*>& events);
