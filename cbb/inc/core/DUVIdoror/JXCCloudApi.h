#pragma once

#include "DUVIdoror/DUVIdoror.h"

// ---- Cloud accounts (3585, category 14) ----------------------------------------------------------------
// Keeps a cloud account's change request (3587: enabled flag, password, password changed): replaces the one
// kept for the same account or adds it. Echoed as a change notice of category 14 like any write.
int JXCUpdateCloundAccont(JXCHandle server, IVMSData* change);
