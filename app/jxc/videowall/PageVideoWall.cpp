#include "videowall/PageVideoWall.h"

#include "shell/controlpanel/PlaceholderNote.h"

PageVideoWall::PageVideoWall(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageVideoWall"));
    PlaceholderNote::Install(this, "K9304_Wall_VideoWall");
}
