#include "emap/PageEMapCtrlView.h"

#include "shell/controlpanel/PlaceholderNote.h"

PageEMapCtrlView::PageEMapCtrlView(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("PageEMapCtrlView"));
    PlaceholderNote::Install(this, "K0030_EMap");
}
