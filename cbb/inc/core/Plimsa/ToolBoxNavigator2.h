#pragma once

class QWidget;

namespace ZODUD {
class ToolBoxHeader;

// Ties a tab header to the client widget the navigation box shows for the whole tab.
class ToolBoxNavigator2
{
public:
    static void BindClient(ToolBoxHeader* header, QWidget* client);
};
} // namespace ZODUD
