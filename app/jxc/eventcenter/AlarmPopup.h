#pragma once

#include "Plimsa/FramelessForm.h"

// The single alarm pop-up window. Until the events area is built it shows its title and a note.
class AlarmPopup : public ZODUD::FramelessForm
{
    Q_OBJECT
public:
    // Creates the window the first time; later calls do nothing.
    static void Create(QWidget* parent = nullptr);
    // The window, or null before Create.
    static AlarmPopup* Instance();

private:
    explicit AlarmPopup(QWidget* parent);
};
