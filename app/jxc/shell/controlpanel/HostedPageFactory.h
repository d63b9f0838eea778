#pragma once

#include "settings/HostedPages.h"

// The areas' pages that the settings container hosts: the shell builds them, so that settings/ stays below
// the areas whose pages it shows.
QWidget* CreateAreaPage(HostedPage key);
