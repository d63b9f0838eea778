#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

class FaceListModel;
class FaceListTreeModel;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// One thumbnail of a face picture: the picture, name, ID number and modelling state, a check box and edit
// and delete buttons. It keeps its own copy of the record and its picture bytes.
class FaceThumbWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FaceThumbWidget(QWidget* parent = nullptr);

    // thumb is the picture already scaled to the thumbnail, made off the GUI thread (Thumbnail); none shows
    // no picture.
    void SetData(const FacePictureInfo* info, const QImage& thumb = QImage());
    // Blocking decode: workers only.
    static QImage Thumbnail(const uint8_t* jpeg, int size);
    const FacePictureInfo* GetInfo() const { return &m_info; }
    int32_t GetPicId() const { return m_info.id; }
    bool IsChecked() const;
    QCheckBox* CheckBox() const { return m_check; }

signals:
    void DeletePicture(int pictureId);
    void EditPicture(int pictureId);

private:
    FacePictureInfo m_info;
    QByteArray m_picture;
    QLabel* m_image;
    QLabel* m_name;
    QLabel* m_idNumber;
    QLabel* m_state;
    QCheckBox* m_check;
    QToolButton* m_edit;
    QToolButton* m_delete;
};

// Fills the thumbnail list and answers each thumbnail's edit and delete buttons, on the device that the page
// shows.
class FacePictureListManager : public QObject
{
    Q_OBJECT
public:
    FacePictureListManager(QListWidget* list, FaceListModel* table, FaceListTreeModel* tree, QWidget* page);

    // The device whose pictures the thumbnails show (its id and CGI address).
    void SetDevice(uint32_t deviceId, const QString& cgiUrl);
    void AddPicture(const FacePictureInfo& info, const QImage& thumb = QImage());
    void Clear();
    // Removes every thumbnail of that picture.
    void RemovePicture(int32_t pictureId);
    FaceThumbWidget* Thumb(int row) const;

signals:
    void updateFaceList();

public slots:
    void OnEditPic(int pictureId);
    void OnDelPic(int pictureId);

private:
    QListWidget* m_list;
    FaceListModel* m_table;
    FaceListTreeModel* m_tree;
    QWidget* m_page;
    uint32_t m_deviceId = 0;
    QString m_cgiUrl;
};
