#pragma once

#include "Plimsa/PageBase.h"

// The face search page. Until the area is built it opens as a tab with its title and a note.
class FaceSmartSearch : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit FaceSmartSearch(int id, QWidget* parent = nullptr);
};
