#include "lpr/PageAnpr.h"

#include "base/PlaceholderNote.h"

PageAnpr::PageAnpr(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageAnpr"));
    PlaceholderNote::Install(this, "K9224_ANPR_ANPR");
}
