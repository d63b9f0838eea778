/*
 * Edits two button lists and a start-up flag through check boxes. Boxes and codes are matched by
 * position: LiveBoxes and PlaybackBoxes must run in the same order as their code lists in
 * ConfigOptionRules, both when showing and when reading. Changing one order without the other
 * would tick and store the wrong buttons.
 */
#include "settings/config/ToolbarConfig.h"

#include "settings/config/ConfigOptionRules.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

namespace {
// The order of stored does not matter, and a stored code with no box here is passed over. Each box
// needs a code at its own position, so codes must be at least as long as boxes.
void ShowCodes(const QList<QCheckBox*>& boxes, const QList<int>& codes, const QList<int>& stored)
{
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(stored.contains(codes.at(i)));
}

QList<int> ReadCodes(const QList<QCheckBox*>& boxes, const QList<int>& codes)
{
    QList<bool> checked;
    for (QCheckBox* box : boxes)
        checked.append(box->isChecked());
    return ConfigOptionRules::CodesOfChecked(codes, checked);
}
} // namespace

ToolbarConfig::ToolbarConfig(int kind, SysConfig* owner) : OptionBlockPage(kind, owner, "K2250_ToolBar")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetToolBarOption());
    Form()->infoPreviewToobar->hide();
    Form()->infoPlaybackToobar->hide();
}

QList<QCheckBox*> ToolbarConfig::LiveBoxes() const
{
    Ui::SysConfig* form = Form();
    return {form->PPause,   form->PLocate, form->PSnapshot, form->PVideo, form->PTalk,
            form->PMagnify, form->PLoop,   form->PSettings, form->PRecord};
}

QList<QCheckBox*> ToolbarConfig::PlaybackBoxes() const
{
    Ui::SysConfig* form = Form();
    return {form->TSnapshot, form->TVideo, form->TMagnify, form->TPlayback,
            form->TDownload, form->TTag,   form->TRecord};
}

void ToolbarConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::ToolbarOption>(block);
    Form()->showonstartup->setChecked(option->showAtStart);
    ShowCodes(LiveBoxes(), ConfigOptionRules::LiveToolbarCodes(), option->liveButtons);
    ShowCodes(PlaybackBoxes(), ConfigOptionRules::PlaybackToolbarCodes(), option->playbackButtons);
}

void ToolbarConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::ToolbarOption>(block);
    option->showAtStart = Form()->showonstartup->isChecked();
    option->liveButtons = ReadCodes(LiveBoxes(), ConfigOptionRules::LiveToolbarCodes());
    option->playbackButtons = ReadCodes(PlaybackBoxes(), ConfigOptionRules::PlaybackToolbarCodes());
}

// The lists are compared with their order; showAtStart is left out, so changing only that box
// gives no notice.
bool ToolbarConfig::ShownDiffers()
{
    JXC::ToolbarOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::ToolbarOption>(nullptr);
    return shown.liveButtons != stored->liveButtons || shown.playbackButtons != stored->playbackButtons;
}

int ToolbarConfig::Save()
{
    UIToOption(nullptr);
    const int result = Option()->save();
    // Shows the block again after its save and before listeners are told; sibling pages are not
    // refilled here, unlike in SaveSequence.
    Reload();
    NotifyChanged();
    return result;
}
