/*
 * Creates a pane's pop and hide buttons and moves them into a container's title bar. Creation and
 * placing are separate steps, so a panel can make the buttons before its container exists; the
 * last overload does both at once.
 */
#include "playback/classic/panel/PopHideButtons.h"

#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"

#include <QIcon>
#include <QPushButton>

namespace {
constexpr int kTitleButtonSize = 16;
constexpr int kToolTipMs = 10000;
} // namespace

// The buttons are children of owner and stay hidden, so they do not show on it before they are
// placed.
PopHideButtons MakePopHideButtons(QWidget* owner)
{
    PopHideButtons buttons;
    buttons.pop = new QPushButton(owner);
    buttons.pop->setObjectName(QStringLiteral("m_btnpop"));
    buttons.pop->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/popup.svg")));
    buttons.hide = new QPushButton(owner);
    buttons.hide->setObjectName(QStringLiteral("m_btnhide"));
    buttons.hide->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/collapse.svg")));
    buttons.pop->hide();
    buttons.hide->hide();
    return buttons;
}

void AddPopHideButtons(ZODUD::HelperContainer* container, const PopHideButtons& buttons)
{
    buttons.pop->setToolTip(QStringLiteral("Pop"));
    buttons.hide->setToolTip(QStringLiteral("Hide"));
    // Pop is added before hide. show() is needed because the buttons were explicitly hidden when
    // made, and it comes after the title bar has taken them.
    for (QPushButton* button : {buttons.pop, buttons.hide}) {
        button->setFixedSize(kTitleButtonSize, kTitleButtonSize);
        button->setToolTipDuration(kToolTipMs);
        container->GetTitleBar()->AddButton(button, Qt::AlignRight);
        button->show();
    }
}

PopHideButtons AddPopHideButtons(ZODUD::HelperContainer* container)
{
    const PopHideButtons buttons = MakePopHideButtons(container);
    AddPopHideButtons(container, buttons);
    return buttons;
}
