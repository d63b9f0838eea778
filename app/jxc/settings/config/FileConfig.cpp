/*
 * Edits the folders and naming rules for recordings and pictures, each folder being chosen by a
 * click on its field or on the button beside it. Saving takes the form into the live block, stores
 * it and then places a copy of the player program in the recording folder. Comparing uses a
 * scratch block, so looking for unsaved edits leaves the live one alone.
 */
#include "settings/config/FileConfig.h"

#include "base/FileChoosers.h"
#include "settings/SettingsText.h"
#include "settings/config/SysConfig.h"

#include "ui_SysConfig.h"

#include "Plimsa/Customization.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QDir>
#include <QFile>

FileConfig::FileConfig(int kind, SysConfig* owner) : OptionBlockPage(kind, owner, "K2050_FileSave")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetFileOption());
    connect(Form()->imgpath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnImgPathPbClicked);
    connect(Form()->videopath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnVideoPathPbClicked);
    connect(Form()->videopathPb, &QPushButton::clicked, this, &FileConfig::OnVideoPathPbClicked);
    connect(Form()->imgpathPb, &QPushButton::clicked, this, &FileConfig::OnImgPathPbClicked);
}

QString FileConfig::SelectFolder()
{
    QString folder =
        FileChoosers::ChooseFolder(Owner(), SettingsText("K2056_SelectFilePath"), QDir::currentPath());
    // Whatever separators the dialog returned, the result has forward slashes: on Windows
    // "D:\Video" ends as "D:/Video", the form CopyPlayer extends with "/".
    folder = QDir::toNativeSeparators(folder);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

void FileConfig::OnVideoPathPbClicked()
{
    const QString folder = SelectFolder();
    // An empty answer keeps the folder already shown.
    if (!folder.isEmpty())
        Form()->videopath->setText(folder);
}

void FileConfig::OnImgPathPbClicked()
{
    const QString folder = SelectFolder();
    if (!folder.isEmpty())
        Form()->imgpath->setText(folder);
}

void FileConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::FileSaveOption>(block);
    Form()->videopath->setText(option->recordFolder);
    // In a combo box that is not editable, a rule missing from the list leaves the selection as it
    // was.
    Form()->videoreg->setCurrentText(option->recordRule);
    Form()->imgpath->setText(option->pictureFolder);
    Form()->imgreg->setCurrentText(option->pictureRule);
}

void FileConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::FileSaveOption>(block);
    option->recordFolder = Form()->videopath->text();
    option->recordRule = Form()->videoreg->currentText();
    option->pictureFolder = Form()->imgpath->text();
    option->pictureRule = Form()->imgreg->currentText();
}

bool FileConfig::ShownDiffers()
{
    JXC::FileSaveOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::FileSaveOption>(nullptr);
    // The texts are compared exactly, so "D:/Video" and "D:/Video/" count as different.
    return shown.recordFolder != stored->recordFolder || shown.recordRule != stored->recordRule ||
           shown.pictureFolder != stored->pictureFolder || shown.pictureRule != stored->pictureRule;
}

int FileConfig::Save()
{
    // Has to come first, because both save() and CopyPlayer work from the live block. The result
    // returned is that of save() alone; a player that could not be copied does not change it.
    UIToOption(nullptr);
    const int result = Option()->save();
    CopyPlayer(BlockOf<JXC::FileSaveOption>(nullptr)->recordFolder);
    SyncSiblings();
    NotifyChanged();
    return result;
}

void FileConfig::CopyPlayer(const QString& recordFolder)
{
    const ZODUD::Customization custom;
    // With an empty folder the target would become "/" plus the player name, at the root of the
    // drive.
    if (!custom.GetAutoBackupPlayer() || recordFolder.isEmpty())
        return;
    const QString player = custom.GetPlayerName();
    if (player.isEmpty())
        return;
    if (!QDir(recordFolder).exists())
        QDir().mkpath(recordFolder);
    // The player program is looked for in the program folder, which is the current folder.
    const QString target = recordFolder + QLatin1Char('/') + player;
    // A player already in the folder is never overwritten, so an older copy stays. The source is a
    // bare name and is therefore resolved against the current folder.
    if (QFile::exists(player) && !QFile::exists(target))
        QFile::copy(player, target);
}
