#pragma once

#include "Plimsa/PageBase.h"

// The video wall page. Until the area is built it opens as a tab with its title and a note.
class PageVideoWall : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit PageVideoWall(int id, QWidget* parent = nullptr);
};
