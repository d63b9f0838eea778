#include "smart/PagePeopleCounting.h"

#include "base/PlaceholderNote.h"

PagePeopleCounting::PagePeopleCounting(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PagePeopleCounting"));
    PlaceholderNote::Install(this, "K9530_PeopleCounting");
}
