#pragma once

#include "Plimsa/PageBase.h"

// The face-smart module page. Until the area is built it opens as a tab with its title and a note.
class FaceTabWidget : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit FaceTabWidget(int id, QWidget* parent = nullptr);
};
