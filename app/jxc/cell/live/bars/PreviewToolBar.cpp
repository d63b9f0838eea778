#include "cell/live/bars/PreviewToolBar.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/bars/ToolBarRules.h"

#include <QToolButton>

namespace {
// The cell's object names of the buttons it shares with the window tool bar.
constexpr struct
{
    int id;
    const char* name;
} kCellNames[] = {
    {TOOL_SMART_LIGHT, "m_btnSmartLight"},
    {TOOL_LOCAL_RECORD, "m_btnLocalRecord"},
    {TOOL_SNAPSHOT, "m_btnSnapshot"},
    {TOOL_INSTANT_PLAY, "m_btnInstantPlay"},
    {TOOL_AUDIO, "m_btnAudio"},
    {TOOL_TALK_CHANNEL, "m_btnTalk2Chn"},
    {TOOL_TALK_DEVICE, "m_btnTalk2Dev"},
    {TOOL_DIGITAL_ZOOM, "m_btnDigitalZoom"},
};
} // namespace

PreviewToolBar::PreviewToolBar()
{
    SetCellForm(true);
    for (const auto& button : kCellNames) {
        if (QToolButton* shown = Button(button.id))
            shown->setObjectName(QLatin1String(button.name));
    }
}

void PreviewToolBar::Attach(PreviewActionCtrl* /*ctrl*/, QWidget* cell)
{
    // the window's controller is the one the bar reads through the window
    SubWinToolbar::Attach(cell);
}

void PreviewToolBar::OnActionCtrl(int /*notification*/)
{
    UpdateButtonStates();
}

void PreviewToolBar::OnButtonClicked(int id)
{
    if (QToolButton* button = Button(id); button && button->isEnabled())
        button->click();
}
