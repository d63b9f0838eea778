#pragma once

#include <QString>

namespace JXCDataFolder {
// $VMS_HOME when set, else the user's data location.
QString Default();
} // namespace JXCDataFolder
