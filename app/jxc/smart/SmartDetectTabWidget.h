#pragma once

#include "Plimsa/PageBase.h"

// The smart (AI) detection module page. Until the area is built it opens as a tab with its title and a note.
class SmartDetectTabWidget : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit SmartDetectTabWidget(int id, QWidget* parent = nullptr);
};
