/*
 * Shows a text with a folder behind it: the confirm button opens the folder, the cancel button
 * only closes. Show runs the box modeless and hands it back at once, while the folder is checked
 * no earlier than the click on confirm.
 */
#include "Plimsa/FolderMessageBox.h"

#include "Plimsa/DesktopOpener.h"

#include <QFileInfo>
#include <QLabel>

FolderMessageBox::FolderMessageBox(const QString& text, const QString& folder, QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_text(new QLabel(text)), m_folder(folder)
{
    SetTitle(tr("K4602_LbTitle"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetMainWidget(m_text);
    SetDefaultButton(ConfirmCancel);
    SetDeButtonText(ConfirmButton, tr("K0087_OpenFolder"));
    SetDeButtonText(CancelButton, tr("K0016_Close"));
}

FolderMessageBox* FolderMessageBox::Show(const QString& text, const QString& folder, QWidget* parent)
{
    auto* box = new FolderMessageBox(text, folder, parent);
    box->SetDestroyOnClose(true);
    box->exec(ZODUD::ShowModeless);
    return box;
}

QString FolderMessageBox::GetText() const
{
    return m_text->text();
}

bool FolderMessageBox::OpenFolder() const
{
    const QFileInfo info(m_folder);
    if (m_folder.isEmpty() || !info.isDir())
        return false;
    return DesktopOpener::OpenLocal(info.absoluteFilePath());
}

void FolderMessageBox::OnConfirm()
{
    OpenFolder();
    // The dialog ends as confirmed whether or not the folder could be opened; the answer of
    // OpenFolder is dropped here.
    ZODUD::FrameLessDialog::OnConfirm();
}
