#pragma once

#include "DUVIdoror/DUVIdoror.h"

// Saved views (2562) and customised layouts (2563) of category 10, read and written by their own calls;
// each write is echoed like any other. 0 on success, a negative code otherwise (the deletes answer how
// many records went).
int JXCGetViewList(JXCHandle server, IVMSList* list);
int JXCCreateView(JXCHandle server, IVMSData* view);
int JXCUpdateView(JXCHandle server, IVMSData* view);
int JXCDeleteView(JXCHandle server, uint32_t id);
int JXCCreateLayout(JXCHandle server, IVMSData* layout);
int JXCUpdateLayout(JXCHandle server, IVMSData* layout);
int JXCDeleteLayout(JXCHandle server, uint32_t id);
