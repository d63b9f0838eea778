#pragma once

#include "Plimsa/PageBase.h"

// The people-counting page. Until the area is built it opens as a tab with its title and a note.
class PagePeopleCounting : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PagePeopleCounting(int id, QWidget* parent = nullptr);
};
