#pragma once

#include "preview/view/SaveViewDlg.h"

// Asks the name of a new customised layout: the save-view dialog under the layout editor's title.
class AddLayout : public SaveViewDlg
{
public:
    explicit AddLayout(QWidget* parent) : SaveViewDlg(parent, "K0828_SaveLayoutTitle") {}

    QString getName() const { return GetName(); }
};
