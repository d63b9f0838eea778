/*
 * Lets the operator choose a device list file to import, or write an empty-handed start: a
 * template of such a list. Both buttons get their path from Choose, which asks a file dialog
 * unless a chooser function has been set. The import button only puts the path into the edit
 * field; the file is read when ReadList is called, which leaves the reading to
 * DeviceListPassphraseDlg and turns its outcome into the form's error codes.
 */
#include "device/adding/AddDeviceByFile.h"

#include "device/page/DeviceListFile.h"
#include "device/page/DeviceListPassphraseDlg.h"
#include "ui_batchimport.h"

#include "Plimsa/MessageBox.h"
#include "Plimsa/ToastLabel.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>

namespace {
constexpr int kToastPointSize = 12;
const QString kPathButtonStyle = QStringLiteral("margin-left:-10px");
const QString kTemplateName = QStringLiteral("/DeviceTemplate.cfg");

// Shared by all forms of this class: once set, it replaces both the open and the save dialog.
AddDeviceByFile::FileChooser g_chooser;
} // namespace

AddDeviceByFile::AddDeviceByFile(QWidget* parent) : AddDeviceWidgetBase(parent), ui(new Ui::batchimport)
{
    ui->setupUi(this);
    connect(ui->btnSelectFile, &QPushButton::clicked, this, &AddDeviceByFile::OnSelectFile);
    connect(ui->btnExportTemp, &QPushButton::clicked, this, &AddDeviceByFile::OnExportTemplate);
}

AddDeviceByFile::~AddDeviceByFile() = default;

void AddDeviceByFile::Init(int mode, IVMSData* data, int reloginForm)
{
    AddDeviceWidgetBase::Init(mode, data, reloginForm);
    ui->lblExportTemp->setFixedWidth(kLabelWidth);
    ui->lblImpotFile->setFixedWidth(kLabelWidth);
    ui->btnSelectFile->setFixedWidth(kPathButtonWidth);
    ui->btnSelectFile->setStyleSheet(kPathButtonStyle);
    // No text: the folder says what the button does.
    ui->btnSelectFile->setIcon(ui->btnSelectFile->style()->standardIcon(QStyle::SP_DirOpenIcon));
}

QString AddDeviceByFile::GetFilePath() const
{
    // A path of blanks counts as empty, which ReadList reports instead of trying to open it.
    return ui->edtImportFile->text().trimmed();
}

int AddDeviceByFile::ReadList(QList<DeviceImportRecord>& records)
{
    const QString path = GetFilePath();
    if (path.isEmpty()) {
        ZODUD::ToastLabel::pop(ui->edtImportFile, tr("K0431_Selmport"), ZODUD::ToastLabel::Right,
                               kToastPointSize, ZODUD::ToastLabel::kDefaultMs);
        return kAddErrFileEmpty;
    }
    // Giving up and a refused list get separate codes, so a caller can tell them apart. Outcomes
    // not named here count as refused.
    switch (DeviceListPassphraseDlg::ReadList(this, path, records)) {
    case DeviceListPassphraseDlg::ListReadDone:
        return 0;
    case DeviceListPassphraseDlg::ListCancelled:
        return kAddErrListCancelled;
    default:
        return kAddErrListRefused;
    }
}

void AddDeviceByFile::SetFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

// An empty answer means that nothing was chosen; both callers then leave things as they are.
QString AddDeviceByFile::Choose(bool save)
{
    if (g_chooser)
        return g_chooser(save);
    // The dialog starts with DeviceTemplate.cfg on the desktop as its suggestion.
    if (save)
        return QFileDialog::getSaveFileName(
            this, tr("K0430_GenTemp"),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + kTemplateName,
            QStringLiteral("Configuration Files(*.cfg)"));
    return QFileDialog::getOpenFileName(this, tr("K0431_Selmport"), QString(), tr("Files (*.xml *.cfg)"));
}

void AddDeviceByFile::OnSelectFile()
{
    const QString path = Choose(false);
    // Cancelling the dialog keeps the path that was chosen or typed before.
    if (!path.isEmpty())
        ui->edtImportFile->setText(path);
}

void AddDeviceByFile::OnExportTemplate()
{
    const QString path = Choose(true);
    if (path.isEmpty())
        return;
    // Only a result of 0 counts as written; on success the message shows the path with the
    // platform's own separators.
    if (DeviceListFile::WriteListFile(path, DeviceListFile::BuildTemplate()) != 0) {
        ZODUD::MessageBox::Warning(this, tr("K2356_Fail"), tr("The template could not be written."));
        return;
    }
    ZODUD::MessageBox::Information(this, tr("K2354_Success"), QDir::toNativeSeparators(path));
}
