#pragma once

#include "Plimsa/PageBase.h"

// The help and tools page (page id 205). Until the settings area is built it opens as a tab with its
// title and a note.
class PageHelpCenter : public ZODUD::PageBase
{
    Q_OBJECT
public:
    static constexpr int kPageId = 205;

    explicit PageHelpCenter(QWidget* parent = nullptr);
};
