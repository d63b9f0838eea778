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

    // The names the playback page gives the same operations.
    void SearchPictures(const QVector<CellPlaybackParam>& items) { StartSearch(items); }
    void ShowFirstPicture() { PlayFirstPic(); }
    void PlayPicture(int index, const QString& uri) { PlayFileDesc(index, uri); }
    int GetPictureGroups(QVector<PictureListEntry>* groups) { return GetDownloadItems(groups); }

    PictureCell* SelectedPictureCell() const;

signals:
    void sigCellWorking(bool bSucc);
    void sigPlayFileDesc(int index, QString fileUrl);
    void sigPlayFileFail();

protected:
    Cell* CreateCell() override;
    // The cell's requests come here; then the base's set-up.
    void InitCell(Cell* cell, int index) override;
    QVariant OnCellRequest(unsigned code, const QVariant& argument) override;
};
