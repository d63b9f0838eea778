#include "playback/PagePlaybackNew.h"

#include "shell/controlpanel/PlaceholderNote.h"

PagePlaybackNew::PagePlaybackNew(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PagePlaybackNew"));
    PlaceholderNote::Install(this, "K0042_Playback");
}
