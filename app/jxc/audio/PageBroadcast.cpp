#include "audio/PageBroadcast.h"

#include "base/PlaceholderNote.h"

PageBroadcast::PageBroadcast(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageBroadcast"));
    PlaceholderNote::Install(this, "K9290_Broadcast_Broadcast");
}
