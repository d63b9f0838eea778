#pragma once

#include "DUVIdoror/DUVIdoror.h"

// ---- Plans (3331) read and written whole ------------------------------------------------------------------
// Fills plan (a plan record) from the stored plan of that id.
int JXCGetCruiseSchedule(JXCHandle server, uint32_t id, IVMSData* plan);
// Writes a whole plan with its items (a change notice of category 13 follows).
int JXCUpdateCruiseSchedule(JXCHandle server, IVMSData* plan);
