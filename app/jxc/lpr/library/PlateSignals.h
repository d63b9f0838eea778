#pragma once

#include "JXBase/IJXSignal.h"

// The plate dialogs' hand-overs to the plate library page, made at start-up and kept to the end: the edit
// dialog commits (none, mode, LprPlateEditRequest) and the import dialog (none, 0, LprImportCommit); each
// commit calls the listeners on the committing thread before it returns.
IJXSignal& PlateEditSignal();
// The same signal under the name the application's table of globals gives it.
inline IJXSignal& PlateSavedSignal()
{
    return PlateEditSignal();
}
IJXSignal& PlateImportSignal();
