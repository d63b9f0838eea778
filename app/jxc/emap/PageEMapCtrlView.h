#pragma once

#include "Plimsa/PageBase.h"

// The electronic map page. Until the area is built it opens as a tab with its title and a note.
class PageEMapCtrlView : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageEMapCtrlView(int id, QWidget* parent = nullptr);
};
