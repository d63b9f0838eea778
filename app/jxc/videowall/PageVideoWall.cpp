#include "videowall/PageVideoWall.h"

#include "base/PlaceholderNote.h"

PageVideoWall::PageVideoWall(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageVideoWall"));
    PlaceholderNote::Install(this, "K9304_Wall_VideoWall");
}
