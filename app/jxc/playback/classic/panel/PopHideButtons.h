#pragma once

class QPushButton;
class QWidget;
namespace ZODUD {
class HelperContainer;
}

// The pop and hide buttons that a docked result pane of the classic frame carries in its title bar.
struct PopHideButtons
{
    QPushButton* pop = nullptr;
    QPushButton* hide = nullptr;
};

// Both buttons ("m_btnpop", "m_btnhide"), hidden on owner until a container's title bar takes them.
PopHideButtons MakePopHideButtons(QWidget* owner);
// Puts both buttons into the container's title bar, at its right end (16 x 16, tips "Pop" and "Hide").
void AddPopHideButtons(ZODUD::HelperContainer* container, const PopHideButtons& buttons);
// Both made and put into the container's title bar.
PopHideButtons AddPopHideButtons(ZODUD::HelperContainer* container);
