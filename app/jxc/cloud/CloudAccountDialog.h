#pragma once

#include "Plimsa/FrameLessDialog.h"

// The cloud-account dialog of the main window. Until the cloud area is built it shows its title and a
// note.
class CloudAccountDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudAccountDialog(QWidget* parent = nullptr);
};
