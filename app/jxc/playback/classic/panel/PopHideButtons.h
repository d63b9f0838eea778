#pragma once

class QPushButton;
namespace ZODUD {
class HelperContainer;
}

// The pop and hide buttons that a docked result pane of the classic frame carries in its title bar.
struct PopHideButtons
{
    QPushButton* pop = nullptr;
    QPushButton* hide = nullptr;
};

// Adds both buttons ("m_btnpop", "m_btnhide") to the container's title bar, at its right end.
PopHideButtons AddPopHideButtons(ZODUD::HelperContainer* container);
