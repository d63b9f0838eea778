// Anchor of the base library; most of it is header-only templates.
#include "JXBase/IJXRef.h"
