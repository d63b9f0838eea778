/*
 * Hands a client widget to a tool box header and ignores a null header.
 */
#include "Plimsa/ToolBoxNavigator2.h"

#include "Plimsa/ToolBoxHeader.h"

namespace ZODUD {
void ToolBoxNavigator2::BindClient(ToolBoxHeader* header, QWidget* client)
{
    if (header)
        header->SetClient(client);
}
} // namespace ZODUD
