#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

class IVMSDataLOG;

// What the log page decides without a screen: the operations each log type offers, the class mask of a
// search, which found records are kept, the names of the numbers in a record and the filter pattern.
namespace LogRules {
// Entries of the log type box.
enum TypeIndex { TypeAll = 0, TypeSystem = 1, TypeOperation = 2 };
// Columns of the table.
enum Column {
    ColUser = 0,
    ColTime,
    ColClass,
    ColModule,
    ColOperation,
    ColDeviceType,
    ColDeviceName,
    ColGroupName,
    ColChannelType,
    ColChannelName,
    ColObjectName,
    ColObjectType,
    ColDetail,
    ColCount
};

// Operation values the type offers: all 0-9, system log 5-9, operation log 0-4.
std::vector<int> OperationsOfType(int typeIndex);
// Class mask of a search: 3, 1 (system) or 2 (operation); 0 for no type.
uint32_t ClassMaskOfType(int typeIndex);

enum class SearchCheck { Ok, TimeReversed, NoType };
// A start equal to the end is a range of one second.
SearchCheck CheckSearch(int64_t startMs, int64_t endMs, int typeIndex);

// A found record is shown when the keyword is empty or in its device or group name (case-sensitive) and
// its operation is one of the checked ones.
bool KeepRecord(const IVMSDataLOG& log, const QString& keyword, const QVariantList& checkedOperations);

// Text keys; null where the number has no name.
const char* OperationKey(int operation);
const char* ModuleKey(int module);
const char* ClassKey(int logClass);
const char* ObjectTypeKey(int objectType);
// Names of operations per module: the table's operation column.
const char* OperationTextKey(int module, int operation);
// The operation column's text: the translation of OperationTextKey; empty where it names none.
QString LogOperationText(int module, int operation);
// "IPC", "NVR", "DVR", "JXR", "JXE" or "--"; empty for a negative type.
QString DeviceTypeText(int deviceType);
// A number as text; empty when negative.
QString NumberText(int value);

// The filter field's words, each between ".*", joined by "|"; the words keep their expression meaning.
QString MakeKeywordPattern(const QString& text);
} // namespace LogRules
