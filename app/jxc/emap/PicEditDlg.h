#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IVMSDataEMAP;
class PictureLoader;

namespace Ui {
class PicEditDlg;
}

// The map dialog: name, description and, when adding, the picture file of a map. It only collects and
// checks; the e-map page writes the records.
class PicEditDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PicEditDlg(QWidget* parent = nullptr);
    ~PicEditDlg() override;

    void SetAddMode(bool adding) { m_adding = adding; }
    bool IsAddMode() const { return m_adding; }
    // Modify mode on a map: its texts shown, the picture fixed; the stored picture of the map in folder is
    // decoded off the GUI thread for the preview.
    void SetMap(IVMSDataEMAP* map, const QString& folder);
    // Chooses a picture file as the browse button does after its file dialog: it is read and decoded off
    // the GUI thread, and taken once its preview shows.
    void ChoosePicture(const QString& path);
    PictureLoader* GetPreviewLoader() const { return m_preview; }

    QString GetName() const { return m_name; }
    QString GetDescription() const { return m_description; }
    // The chosen file in add mode, "#" in modify mode.
    QString GetPicturePath() const { return m_path; }
    Ui::PicEditDlg* GetForm() const { return m_ui.get(); }

public slots:
    void on_pushButtonClose_clicked();
    void onBrowse();
    void on_descTextChanged();
    void OnConfirm() override;
    void OnCancel() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetTexts();
    void ShowPreview(const QImage& image);

    QString m_path;
    QString m_description;
    QString m_name;
    std::unique_ptr<Ui::PicEditDlg> m_ui;
    bool m_adding = false;
    RefPtr<IVMSDataEMAP> m_map;
    PictureLoader* m_preview;
    bool m_trimming = false;
};
