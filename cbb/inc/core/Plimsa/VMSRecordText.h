#pragma once

#include <QString>

class IVMSData;

// Display name of a data-model record of any kind (empty for null).
QString VMSRecordText(const IVMSData* record);
