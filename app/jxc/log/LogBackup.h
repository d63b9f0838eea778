#pragma once

#include <QString>

class VMSDataModel;

// The log back-up: the records of the log table as XML ("LogTypes" with an operation-log and a system-log
// section), every row of the model whatever the view filters, sorts or pages. Written to a temporary file
// that replaces the target only when complete; log records hold no secrets.
namespace LogBackup {
enum Result { Ok = 0, OpenFailed = -1, WriteFailed = -2 };
Result Write(const VMSDataModel& model, const QString& path);
} // namespace LogBackup
