#pragma once

#include "cell/panel/CellPanel.h"
#include "cell/picture/PictureActionCtrl.h"

#include <QVector>

class PictureCell;
struct CellPlaybackParam;

// The cell panel of the playback page's pictures: its cells are picture cells; every operation acts on the
// selected cell, and the cells' reports become signals for the page. GUI thread only.
class PictureCellPanel : public CellPanel
{
    Q_OBJECT

public:
    explicit PictureCellPanel(QWidget* host);
    ~PictureCellPanel() override;

    void StartSearch(const QVector<CellPlaybackParam>& items);
    void PlayFirstPic();
    void PlayNextPic();
    void PlayPrevPic();
    void PlayFileDesc(int index, const QString& uri);
    void DownloadPictures();
    // -1 without a selected picture cell.
    int GetDownloadItems(QVector<PictureListEntry>* items);

    PictureCell* SelectedPictureCell() const;

signals:
    void sigCellWorking(bool bSucc);
    void sigPlayFileDesc(int index, QString fileUrl);
    void sigPlayFileFail();

protected:
    Cell* CreateCell() override;
    QVariant OnCellRequest(unsigned code, const QVariant& argument) override;
};
