#include "playback/classic/panel/PopHideButtons.h"

#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"

#include <QIcon>
#include <QPushButton>

namespace {
constexpr int kTitleButtonSize = 16;
constexpr int kToolTipMs = 10000;
} // namespace

PopHideButtons AddPopHideButtons(ZODUD::HelperContainer* container)
{
    PopHideButtons buttons;
    buttons.pop = new QPushButton(container);
    buttons.pop->setObjectName(QStringLiteral("m_btnpop"));
    buttons.pop->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/popup.svg")));
    buttons.pop->setToolTip(QStringLiteral("Pop"));
    buttons.hide = new QPushButton(container);
    buttons.hide->setObjectName(QStringLiteral("m_btnhide"));
    buttons.hide->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/collapse.svg")));
    buttons.hide->setToolTip(QStringLiteral("Hide"));
    for (QPushButton* button : {buttons.pop, buttons.hide}) {
        button->setFixedSize(kTitleButtonSize, kTitleButtonSize);
        button->setToolTipDuration(kToolTipMs);
        container->GetTitleBar()->AddButton(button, Qt::AlignRight);
    }
    return buttons;
}
