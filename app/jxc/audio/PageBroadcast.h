#pragma once

#include "Plimsa/PageBase.h"

// The broadcast and two-way talk page. Until the area is built it opens as a tab with its title and a note.
class PageBroadcast : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageBroadcast(int id, QWidget* parent = nullptr);
};
