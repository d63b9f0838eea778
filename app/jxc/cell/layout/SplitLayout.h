#pragma once

// The split layouts belong to the user-interface library, beside its named panel layout; cell code keeps
// including them from here.
#include "Plimsa/SplitLayout.h"
