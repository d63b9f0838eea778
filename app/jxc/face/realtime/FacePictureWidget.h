#pragma once

#include "ZOZizIRI/JXCGIFacePicture.h"

#include <QByteArray>
#include <QWidget>

class PictureLoader;
namespace Ui {
class FacePictureWidgetClass;
}

// One picture of a device face database in the database page's picture view: the picture, its modelling
// state, the person's name and ID number, a check box for a selection, and edit and delete buttons that
// report the picture's identifier. The tile keeps its own copy of the record and of the picture bytes, so
// the record it hands out stays whole for as long as the tile lives, whatever became of the page's list.
class FacePictureWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 135;
    static constexpr int kPictureHeight = 160;

    explicit FacePictureWidget(QWidget* parent = nullptr);
    ~FacePictureWidget() override;

    // Shows the record; its picture is decoded off the GUI thread and shows when it is ready.
    void SetData(const FacePictureRecord* record);
    PictureLoader* GetPictureLoader() const { return m_loader; }
    int GetPicId() const { return m_record.id; }
    // The tile's copy; its picture bytes are the tile's own.
    const FacePictureRecord* GetRecord() const { return &m_record; }
    bool IsChecked() const;
    Ui::FacePictureWidgetClass* GetForm() const { return m_ui; }

    // The text of a modelling state; null for a state that has none.
    static QString ModelStateText(int32_t state);

signals:
    void EditPicture(int picId);
    void DeletePicture(int picId);

private slots:
    void on_toolButton_Edit_clicked();
    void on_toolButton_Delete_clicked();

private:
    Ui::FacePictureWidgetClass* m_ui;
    FacePictureRecord m_record{};
    QByteArray m_picture;
    PictureLoader* m_loader;
};
