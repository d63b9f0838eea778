#pragma once

#include <QString>

// Log lines of the library through the data-model library's debug printer. Never pass secrets here.
namespace PlimsaLog
{
void Warn(const char* function, const QString& text);
void Info(const char* function, const QString& text);
} // namespace PlimsaLog
