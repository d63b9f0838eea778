/*
 * Moves the video settings between their stored block and the form, and shows or hides the play
 * delay with the play mode. Some boxes work by row and others by item data, so the constructor's
 * item order matters as much as the codes. UIToOption can read into a scratch block, and both
 * ShownDiffers and Save use that to compare the widgets with the stored values before anything is
 * overwritten.
 */
#include "settings/config/VideoConfig.h"

#include "settings/SettingsText.h"
#include "settings/config/ConfigOptionRules.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/NotifierManager.h"

#include <QListView>
#include <QPixmap>

namespace {
constexpr int kFrameRateMin = 1;
constexpr int kFrameRateMax = 144;
constexpr int kFileMinutesMin = 5;
constexpr int kFileMinutesMax = 60;
constexpr int kDelayMin = 5;
constexpr int kDelayMax = 50;
constexpr int kIntervalMax = 10;
constexpr int kCountMax = 10;
constexpr int kFluentIndex = 1;
// The same mode in two numberings: row 1 of the play mode box, code 2 in the block.
constexpr int kFluentPlayMode = 2;
constexpr int kNoticeWarning = 1;
constexpr char kWarnPicture[] = ":res/default/image/common/tip.png";
constexpr char kWarnStyle[] = "QToolTip { border: none; }";
// Shown as text only; it has to be kept equal to kFileMinutesMin and kFileMinutesMax by hand.
constexpr char kFileMinutesRange[] = "5~60";

struct Choice
{
    const char* text;
    int code;
};
// Codes are not rows: mp4 is row 0 but code 3, so this box is set with findData and read with
// currentData.
const Choice kRecordFormats[] = {{"mp4", 3}, {"dav", 1}, {"avi", 2}};
} // namespace

VideoConfig::VideoConfig(int kind, SysConfig* owner) : OptionBlockPage(kind, owner, "K6860_VideoSetting")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetVideoOption());
    Ui::SysConfig* form = Form();
    form->framerate->setRange(kFrameRateMin, kFrameRateMax);
    for (QComboBox* box : {static_cast<QComboBox*>(form->picfmt), static_cast<QComboBox*>(form->videoratio),
                           static_cast<QComboBox*>(form->quality)})
        box->setView(new QListView());
    form->quality->setEnabled(false);
    form->framerate->setEnabled(false);
    form->harddecoder->clear();
    // Each code must equal its row, because OptionToUI selects the decoder by index while
    // UIToOption reads the item data.
    form->harddecoder->addItem(SettingsText("K9110_SoftDecoder"), 0);
    form->harddecoder->addItem(SettingsText("K9109_HardDecoder"), 1);
    form->cbxrecfmt->clear();
    for (const Choice& format : kRecordFormats)
        form->cbxrecfmt->addItem(QLatin1String(format.text), format.code);
    form->editrecfileduration->setRange(kFileMinutesMin, kFileMinutesMax);
    form->labeltimerange->setText(QLatin1String(kFileMinutesRange));
    // OptionToUI still fills the hidden quality and framerate and UIToOption still reads them, so
    // a save carries their values along.
    for (QWidget* widget :
         {static_cast<QWidget*>(form->lPlaybackPerformance), static_cast<QWidget*>(form->quality),
          static_cast<QWidget*>(form->framerate), static_cast<QWidget*>(form->lFramerate)})
        widget->hide();
    form->playmode->setView(new QListView());
    form->playdelay->setRange(kDelayMin, kDelayMax);
    form->label_warn->setPixmap(
        QPixmap(QLatin1String(kWarnPicture)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    form->label_warn->setToolTip(SettingsText("K9376_PlayMode_Note"));
    form->label_warn->setStyleSheet(QLatin1String(kWarnStyle));
    for (int i = 1; i <= kIntervalMax; ++i)
        form->snapshotInterval->addItem(QString::number(i));
    // Starts at 2 where the interval starts at 1, so the same row stands for different numbers and
    // each box has its own pair of conversions.
    for (int i = 2; i <= kCountMax; ++i)
        form->snapshots->addItem(QString::number(i));
    connect(form->playmode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VideoConfig::OnPlayModeChanged);
    connect(form->playdelay, &QLineEdit::textChanged, this, &VideoConfig::OnPlayDelayChanged);
}

void VideoConfig::ShowDelay(bool show)
{
    Form()->playdelay->setVisible(show);
    Form()->lDelayTips->setVisible(show);
    Form()->label_warn->setVisible(show);
}

void VideoConfig::OnPlayModeChanged(int index)
{
    ShowDelay(index == kFluentIndex);
}

void VideoConfig::OnPlayDelayChanged(QString text) {}

void VideoConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::VideoOption>(block);
    Ui::SysConfig* form = Form();
    form->picfmt->setCurrentIndex(option->pictureFormat);
    form->videoratio->setCurrentIndex(option->displayScale);
    form->quality->setCurrentIndex(option->quality);
    form->framerate->setValue(option->frameRate);
    form->editrecfileduration->setText(QString::number(option->recordFileMinutes));
    form->harddecoder->setCurrentIndex(option->decoder);
    form->smartreg->setChecked(option->smartRule);
    form->playmode->setCurrentIndex(ConfigOptionRules::IndexOfPlayMode(option->playMode));
    // Called directly, because setCurrentIndex emits no change when the row stays the same, and
    // the delay widgets would then keep their old visibility.
    ShowDelay(option->playMode == kFluentPlayMode);
    form->playdelay->setText(QString::number(option->playDelay));
    // A code that is not in the list leaves the earlier choice selected, and the next UIToOption
    // returns that choice.
    const int format = form->cbxrecfmt->findData(option->recordFormat);
    if (format >= 0)
        form->cbxrecfmt->setCurrentIndex(format);
    form->snapshotInterval->setCurrentIndex(
        ConfigOptionRules::IndexOfSnapshotInterval(option->snapshotInterval));
    form->snapshots->setCurrentIndex(ConfigOptionRules::IndexOfSnapshotCount(option->snapshotCount));
}

void VideoConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::VideoOption>(block);
    Ui::SysConfig* form = Form();
    option->pictureFormat = ConfigOptionRules::PictureFormatOfIndex(form->picfmt->currentIndex());
    option->displayScale = form->videoratio->currentIndex();
    option->quality = ConfigOptionRules::QualityOfIndex(form->quality->currentIndex());
    option->frameRate = ConfigOptionRules::NumberOfText(form->framerate->text());
    option->recordFileMinutes = ConfigOptionRules::NumberOfText(form->editrecfileduration->text());
    option->decoder = form->harddecoder->currentData().toInt();
    option->smartRule = form->smartreg->isChecked();
    option->recordFormat = form->cbxrecfmt->currentData().toInt();
    option->playMode = ConfigOptionRules::PlayModeOfIndex(form->playmode->currentIndex());
    option->playDelay = ConfigOptionRules::NumberOfText(form->playdelay->text());
    option->snapshotInterval =
        ConfigOptionRules::SnapshotIntervalOfIndex(form->snapshotInterval->currentIndex());
    option->snapshotCount = ConfigOptionRules::SnapshotCountOfIndex(form->snapshots->currentIndex());
}

// Record format and the two snapshot fields are not compared, so changing only those gives no
// notice.
bool VideoConfig::ShownDiffers()
{
    JXC::VideoOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::VideoOption>(nullptr);
    return shown.pictureFormat != stored->pictureFormat || shown.displayScale != stored->displayScale ||
           shown.quality != stored->quality || shown.frameRate != stored->frameRate ||
           shown.recordFileMinutes != stored->recordFileMinutes || shown.decoder != stored->decoder ||
           shown.smartRule != stored->smartRule || shown.playMode != stored->playMode ||
           shown.playDelay != stored->playDelay;
}

int VideoConfig::Save()
{
    // Read into a scratch block first: SaveSequence overwrites the stored decoder, after which the
    // change could not be seen. The notice comes before the save and so appears even if the save
    // fails.
    JXC::VideoOption shown;
    UIToOption(&shown);
    if (shown.decoder != BlockOf<JXC::VideoOption>(nullptr)->decoder)
        ZODUD::NotifierManager::instance().notify(QString(), SettingsText("K9124_DecoderChangeTip"),
                                                  kNoticeWarning, QStringLiteral("#"));
    return SaveSequence();
}

// Switching on also clears the rule box, and switching off enables it without ticking it again;
// the next OptionToUI brings back the stored value. Until then a save would store smartRule as
// false unless the box is ticked again.
void VideoConfig::SetFisheyeMode(bool on)
{
    Ui::SysConfig* form = Form();
    form->lDisplayScale->setEnabled(!on);
    form->videoratio->setEnabled(!on);
    form->lIntelligentRuleDisplay->setEnabled(!on);
    if (on)
        form->smartreg->setChecked(false);
    form->smartreg->setEnabled(!on);
}
