#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include <QObject>
#include <QString>
#include <QWidget>

class FaceListModel;
class FaceListTreeModel;
class FacePictureWidget;
class QListWidget;

// Fills the thumbnail list and answers each thumbnail's edit and delete buttons, on the device that the page
// shows.
class FacePictureListManager : public QObject
{
    Q_OBJECT
public:
    FacePictureListManager(QListWidget* list, FaceListModel* table, FaceListTreeModel* tree, QWidget* page);

    // The shown device's CGI address, on which each delete opens its own session.
    void SetCgiHandle(const QString& cgiUrl) { m_cgiUrl = cgiUrl; }
    // One list item of 147 x 260 with a tile of the picture.
    void AddPicture(const FacePictureInfo& info);
    void Clear();
    // Removes every thumbnail of that picture.
    void RemovePicture(int32_t pictureId);
    FacePictureWidget* Thumb(int row) const;

signals:
    void updateFaceList();
    // A thumbnail's check box changed: the page's buttons follow the ticked thumbnails.
    void thumbCheckChanged();

public slots:
    void OnEditPic(int pictureId);
    void OnDelPic(int pictureId);

private:
    QListWidget* m_list;
    FaceListModel* m_table;
    FaceListTreeModel* m_tree;
    QWidget* m_page;
    QString m_cgiUrl;
};
