#pragma once

// The drop-refusing line edit lives beside its sibling edit; this header lets callers include it by name.
#include "Plimsa/LineEditByLimit.h"
