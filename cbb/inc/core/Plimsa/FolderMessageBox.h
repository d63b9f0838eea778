#pragma once

#include "Plimsa/FrameLessDialog.h"

class QLabel;

// Notice of a saved file: the text, and a button that opens the folder the file went to.
class FolderMessageBox : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    FolderMessageBox(const QString& text, const QString& folder, QWidget* parent = nullptr);

    // Shows a box that deletes itself when closed.
    static FolderMessageBox* Show(const QString& text, const QString& folder, QWidget* parent = nullptr);
    const QString& GetFolder() const { return m_folder; }
    QString GetText() const;
    // Opens the folder in the desktop's file manager; false when it is not an existing folder.
    bool OpenFolder() const;

public slots:
    void OnConfirm() override;

private:
    QLabel* m_text;
    QString m_folder;
};
