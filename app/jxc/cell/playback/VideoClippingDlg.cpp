/*
 * Loads a clip's name, start and end into a small dialog and hands the edited times and format
 * back. The widgets are the only storage in between: SetClipInfo fills them before the dialog is
 * used, and GetClipInfo reads whatever they hold at that moment.
 */
#include "cell/playback/VideoClippingDlg.h"

#include "cell/playback/RecordFileFormat.h"
#include "ui_VideoClippingDlg.h"

#include "JXBase/CJXTime.h"

namespace {
constexpr int kDialogWidth = 425;
constexpr int kDialogHeight = 300;

void WriteTimeOfDay(const QTime& time, CJXTime& target)
{
    target.SetHour(time.hour());
    target.SetMinute(time.minute());
    target.SetSecond(time.second());
}
} // namespace

VideoClippingDlg::VideoClippingDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::VideoClippingDlg>())
{
    m_ui->setupUi(GetMainWidget()); // the form's own size: 419 x 228
    // The format value travels as item data, so GetClipInfo does not depend on the item order. The
    // mp4 entry has to stay first, because SetClipInfo returns to it by index 0.
    m_ui->comboBox->addItem(QStringLiteral("mp4"), static_cast<int>(kRecordFormatMp4));
    m_ui->comboBox->addItem(QStringLiteral("avi"), static_cast<int>(kRecordFormatAvi));
    m_ui->comboBox->addItem(QStringLiteral("dav"), static_cast<int>(kRecordFormatDav));
    SetDefaultButton(ConfirmCancel);
    SetTitle(tr("K10551_Clip"));
    setFixedSize(kDialogWidth, kDialogHeight);
}

VideoClippingDlg::~VideoClippingDlg() = default;

void VideoClippingDlg::SetClipInfo(const QString& channelName, const CJXTime& start, const CJXTime& end)
{
    m_ui->leditName->setText(channelName);
    m_ui->tEditS->setTime(QTime(start.GetHour(), start.GetMinute(), start.GetSecond()));
    m_ui->tEditE->setTime(QTime(end.GetHour(), end.GetMinute(), end.GetSecond()));
    m_ui->comboBox->setCurrentIndex(0);
}

void VideoClippingDlg::GetClipInfo(CJXTime& start, CJXTime& end, int& format) const
{
    // Both arguments are updated in place, so the caller passes times that already carry the
    // wanted dates.
    WriteTimeOfDay(m_ui->tEditS->time(), start);
    WriteTimeOfDay(m_ui->tEditE->time(), end);
    format = m_ui->comboBox->currentData().toInt();
}
