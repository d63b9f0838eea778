/*
 * Lets the user pick a file format for a recording and writes it into the locator of the clip
 * given to SetTimeRange. InitClipInfo copies the clip's times and path into the form, so it has to
 * follow SetTimeRange. OnConfirm reads the path back from its label, rewrites the pathname and
 * format parts of the locator and accepts. The dialog only borrows the clip, which must outlive
 * its use here. Two static helpers read and replace single parts of the locator text.
 */
#include "download/RecordClipDialog.h"

#include "download/DownloadNaming.h"
#include "download/DownloadTaskState.h"
#include "download/RecordClipInfo.h"
#include "ui_RecordClipDialog.h"

#include "JXBase/JXPrintf.h"
#include "Plimsa/VMSTranslator.h"

#include <QDebug>
#include <QFileDialog>

namespace {
constexpr int kWidth = 500;

QString Text(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}

QString TimeOfDay(const CJXTime& time)
{
    return QString::asprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
}

// A part matches when it holds the key anywhere in it; the first match wins, and -1 means none.
int PartWithKey(const QStringList& parts, const QString& key)
{
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i).contains(key))
            return i;
    }
    return -1;
}
} // namespace

RecordClipDialog::RecordClipDialog(QWidget* parent, int mode)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::RecordClipDialog>())
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(ConfirmCancel);
    // Each entry carries its format number as item data, so GetFileFormat does not depend on the
    // order of the entries.
    m_ui->comboBox_format->addItem(QStringLiteral("mp4"), int(DownloadFormatMp4));
    m_ui->comboBox_format->addItem(QStringLiteral("dav"), int(DownloadFormatDav));
    m_ui->comboBox_format->addItem(QStringLiteral("avi"), int(DownloadFormatAvi));
    connect(m_ui->toolButton, &QToolButton::clicked, this, &RecordClipDialog::on_open_file);
    // The path is hidden in both modes, but its label still holds the value that OnConfirm reads.
    m_ui->label_savePath->hide();
    m_ui->label_savePathContent->hide();
    m_ui->toolButton->hide();
    if (mode == ModeDownload) {
        SetTitle(Text("K0069_strDownLoad"));
        m_ui->timeEdit_start->hide();
        m_ui->timeEdit_end->hide();
        m_ui->label_begin->hide();
        m_ui->label_end->hide();
    } else if (mode == ModeCut) {
        SetTitle(Text("K3539_Cut"));
    }
    setFixedWidth(kWidth);
}

// Defined here, where the form class is complete, because the unique_ptr must be able to delete
// it.
RecordClipDialog::~RecordClipDialog() = default;

void RecordClipDialog::InitClipInfo()
{
    if (!m_clip)
        return;
    m_ui->timeEdit_start->setText(TimeOfDay(m_clip->GetClipStart()));
    m_ui->timeEdit_end->setText(TimeOfDay(m_clip->GetClipEnd()));
    const char* locator = m_clip->GetLocator();
    m_ui->label_savePathContent->setText(
        GetLocatorValue(locator ? QString::fromUtf8(locator) : QString(), QStringLiteral("pathname=")));
    m_ui->label_begin->setText(QStringLiteral("%1 :").arg(Text("K3703_StartTime")));
    m_ui->label_end->setText(QStringLiteral("%1 :").arg(Text("K3704_EndTime")));
    m_ui->label_savePath->setText(Text("K2051_RecPath"));
    m_ui->label_format->setText(Text("K3524_FileFormat"));
}

int RecordClipDialog::GetFileFormat() const
{
    return m_ui->comboBox_format->currentData().toInt();
}

void RecordClipDialog::OnConfirm()
{
    // a clip record is what the answer is written into: without one there is nothing to confirm
    if (!m_clip)
        return;
    JXPrintf("%s====>(Func = %s, line = %d)\n", "app/jxc/playback/recordclipdialog",
             "RecordClipDialog::OnConfirm", __LINE__);
    const QString path = m_ui->label_savePathContent->text();
    qDebug().noquote() << QStringLiteral("save_path_text  %1").arg(path);
    // This points into the clip's own buffer, so it is converted to a QString before SetLocator
    // replaces that buffer.
    const char* old = m_clip->GetLocator();
    QString locator =
        SetLocatorValue(old ? QString::fromUtf8(old) : QString(), QStringLiteral("pathname="), path);
    qDebug().noquote() << QStringLiteral("save_path: %1").arg(locator);
    // Works on the text that already has the new path, so both changes reach the clip in one
    // SetLocator.
    locator =
        SetLocatorValue(locator, QStringLiteral("format="), DownloadNaming::FormatExtension(GetFileFormat()));
    m_clip->SetLocator(locator.toUtf8().constData());
    accept();
}

// For "a=1&pathname=/rec/" and the key "pathname=", the second part is taken and split at "=",
// which gives "/rec/". A text without any "=" gives an empty string.
QString RecordClipDialog::GetLocatorValue(const QString& locator, const QString& key)
{
    const QStringList parts = locator.split(QLatin1Char('&'));
    QString taken = locator;
    if (parts.size() > 1) {
        const int at = PartWithKey(parts, key);
        if (at >= 0)
            taken = parts.at(at);
    }
    const QStringList pieces = taken.split(QLatin1Char('='));
    return pieces.size() > 1 ? pieces.last() : QString();
}

// With "format=" and "avi", "pathname=/rec/&format=mp4" becomes "pathname=/rec/&format=avi", and
// the parts keep their order. A text without "&" comes back as it was.
QString RecordClipDialog::SetLocatorValue(const QString& locator, const QString& key, const QString& value)
{
    qDebug().noquote() << QStringLiteral("path_value: %1").arg(value);
    QStringList parts = locator.split(QLatin1Char('&'));
    if (parts.size() <= 1)
        return locator;
    const int at = PartWithKey(parts, key);
    if (at < 0)
        return locator;
    if (parts.at(at).split(QLatin1Char('=')).size() > 1) {
        parts[at] = key + value;
        return parts.join(QLatin1Char('&'));
    }
    return locator + key + value;
}

void RecordClipDialog::on_open_file()
{
    const char* locator = m_clip ? m_clip->GetLocator() : nullptr;
    const QString start =
        GetLocatorValue(locator ? QString::fromUtf8(locator) : QString(), QStringLiteral("pathname="));
    const QString folder =
        QFileDialog::getExistingDirectory(this, Text("K2350_Save"), start, QFileDialog::ShowDirsOnly);
    m_ui->label_savePathContent->setText(folder + QLatin1Char('/'));
}
