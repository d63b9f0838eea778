#include "face/FaceSmartSearch.h"

#include "base/PlaceholderNote.h"

FaceSmartSearch::FaceSmartSearch(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("FaceSmartSearch"));
    PlaceholderNote::Install(this, "K3549_FaceSearch");
}
