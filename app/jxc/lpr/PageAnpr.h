#pragma once

#include "Plimsa/PageBase.h"

// The licence-plate recognition (ANPR) module page. Until the area is built it opens as a tab with its title
// and a note.
class PageAnpr : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageAnpr(int id, QWidget* parent = nullptr);
};
