/*
 * Moves the playback settings between their stored block and the widgets of the shared form. The
 * constructor binds the block and fills the choice lists, so OptionToUI can then select entries
 * and UIToOption can read them back. Both directions also cover the hidden widgets: a save writes
 * those fields from their widgets too, so a hidden field keeps its value only because OptionToUI
 * put it there first. ShownDiffers uses the same reading path on a scratch block, which leaves the
 * stored one untouched.
 */
#include "settings/config/PlaybackConfig.h"

#include "settings/SettingsText.h"
#include "settings/config/ConfigOptionRules.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QListView>

#include <iterator>

namespace {
constexpr int kPrePlayMin = 0;
constexpr int kPrePlayMax = 600;
const int kUnfocusedSpeeds[] = {8, 4, 2, 1};
// The two lists run in opposite orders, so a row number says nothing without its list: speed 4 is
// row 2 here and row 1 among the unfocused speeds.
const int kFocusedSpeeds[] = {1, 2, 4, 8};

struct Format
{
    const char* name;
    int code;
};
const Format kRecordFormats[] = {{"mp4", 3}, {"dav", 1}, {"avi", 2}};

// Stores each number as item data as well as text, so the box can be set and read by value rather
// than by row.
void FillNumbers(QComboBox* box, const int* values, int count)
{
    box->clear();
    for (int i = 0; i < count; ++i)
        box->addItem(QString::number(values[i]), values[i]);
    box->setCurrentIndex(0);
}

// A value that is not in the list leaves the selection as it was, and UIToOption then reads that
// older choice. Record format 1 is found in row 1, while 5 gives -1 and changes nothing.
void SelectData(QComboBox* box, int value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}
} // namespace

PlaybackConfig::PlaybackConfig(int kind, SysConfig* owner)
    : OptionBlockPage(kind, owner, "K6861_PlaybackConfig")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetPlaybackOption());
    Ui::SysConfig* form = Form();
    form->lVideoSearchMode->setText(SettingsText("K10517_Playback Source"));
    for (QComboBox* box : {form->mergerate, form->wheresearch, form->priorplay})
        box->setView(new QListView());
    for (QWidget* widget :
         {static_cast<QWidget*>(form->lFileCodeMode), static_cast<QWidget*>(form->mergerate),
          static_cast<QWidget*>(form->lblrecordfmt), static_cast<QWidget*>(form->cbRecordFmt),
          static_cast<QWidget*>(form->lEventPlaybackTime), static_cast<QWidget*>(form->priorplay),
          static_cast<QWidget*>(form->lPriorityPlayback), static_cast<QWidget*>(form->jxrpriority),
          static_cast<QWidget*>(form->lIntelligentVideoPlayback), static_cast<QWidget*>(form->smartrecord)})
        widget->hide();
    for (const Format& format : kRecordFormats)
        form->cbRecordFmt->addItem(QLatin1String(format.name), format.code);
    FillNumbers(form->cbNonConcernSpeed, kUnfocusedSpeeds, int(std::size(kUnfocusedSpeeds)));
    FillNumbers(form->cbConcernSpeed, kFocusedSpeeds, int(std::size(kFocusedSpeeds)));
    form->leditAdvance->setRange(kPrePlayMin, kPrePlayMax);
    form->leditDelay->setRange(kPrePlayMin, kPrePlayMax);
    form->lWindowPreview->hide();
    form->offpreview->hide();
}

void PlaybackConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::PlaybackOption>(block);
    Ui::SysConfig* form = Form();
    form->mergerate->setCurrentIndex(option->mergeMode);
    form->wheresearch->setCurrentIndex(option->searchLocation);
    form->priorplay->setCurrentIndex(ConfigOptionRules::IndexOfPrePlay(option->prePlaySeconds));
    form->jxrpriority->setChecked(option->recordServerPriority);
    form->offpreview->setChecked(option->previewOff);
    form->smartrecord->setChecked(option->smartRecord);
    SelectData(form->cbRecordFmt, option->recordFormat);
    form->cbxSkipNonfocus->setChecked(option->skipUnfocused);
    SelectData(form->cbNonConcernSpeed, option->unfocusedSpeed);
    SelectData(form->cbConcernSpeed, option->focusedSpeed);
    form->leditAdvance->setText(QString::number(option->playAdvance));
    form->leditDelay->setText(QString::number(option->playDelay));
}

void PlaybackConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::PlaybackOption>(block);
    Ui::SysConfig* form = Form();
    option->mergeMode = ConfigOptionRules::MergeOfIndex(form->mergerate->currentIndex());
    option->searchLocation = ConfigOptionRules::SearchLocationOfIndex(form->wheresearch->currentIndex());
    option->prePlaySeconds = ConfigOptionRules::PrePlayOfIndex(form->priorplay->currentIndex());
    option->recordServerPriority = form->jxrpriority->isChecked();
    option->previewOff = form->offpreview->isChecked();
    option->smartRecord = form->smartrecord->isChecked();
    option->recordFormat = form->cbRecordFmt->currentData().toInt();
    option->skipUnfocused = form->cbxSkipNonfocus->isChecked();
    option->unfocusedSpeed = form->cbNonConcernSpeed->currentData().toInt();
    option->focusedSpeed = form->cbConcernSpeed->currentData().toInt();
    option->playAdvance = ConfigOptionRules::NumberOfText(form->leditAdvance->text());
    option->playDelay = ConfigOptionRules::NumberOfText(form->leditDelay->text());
}

// Compares six fields only; a change to the record format, the skipping, the speeds, playAdvance
// or playDelay raises no notice.
bool PlaybackConfig::ShownDiffers()
{
    JXC::PlaybackOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::PlaybackOption>(nullptr);
    return shown.mergeMode != stored->mergeMode || shown.searchLocation != stored->searchLocation ||
           shown.prePlaySeconds != stored->prePlaySeconds ||
           shown.recordServerPriority != stored->recordServerPriority ||
           shown.previewOff != stored->previewOff || shown.smartRecord != stored->smartRecord;
}

// The reset comes before the signal, so a listener that reads the block already finds the
// defaults. This path does not call SyncSiblings.
void PlaybackConfig::Restore()
{
    Option()->reset(true);
    OptionToUI(nullptr);
    NotifyChanged();
}

// Takes location as a row of the box. The choice lives only in the widget until a save, and the
// next OptionToUI replaces it with the stored one.
void PlaybackConfig::setSearchLocation(int location)
{
    Form()->wheresearch->setCurrentIndex(location);
}
