#pragma once

#include "settings/config/OptionBlockPage.h"

// The file-save page: folders and naming rules of recordings and pictures. After a save it can keep a
// copy of the player program in the recording folder.
class FileConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    FileConfig(int kind, SysConfig* owner);

    int Save() override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

    // The folder chosen in the dialog, always with forward slashes; empty when cancelled.
    QString SelectFolder();
    // When the customisation asks for it, copies the player program from the program folder into
    // recordFolder (made when missing) unless a copy is there already; failures are not reported.
    static void CopyPlayer(const QString& recordFolder);

public slots:
    void OnVideoPathPbClicked();
    void OnImgPathPbClicked();

protected:
    bool ShownDiffers() override;
};
