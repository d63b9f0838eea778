#pragma once

#include <QIcon>

class SplitLayout;

// An icon that draws a layout's windows as outlined cells, for buttons that offer the layout.
QIcon LayoutIcon(const SplitLayout& layout, int size = 30);
