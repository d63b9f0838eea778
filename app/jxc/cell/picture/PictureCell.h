#pragma once

#include "cell/panel/Cell.h"
#include "cell/picture/PictureActionCtrl.h"

#include <QPixmap>
#include <QVector>

class CPacket;
class PictureLoader;
struct CellPlaybackParam;

// The picture window of the playback page: it holds one picture search over a list of channels (its
// picture controller), shows one found picture at a time, steps to the first, next or previous one or to
// one picked by its address, and downloads the pictures ticked in the download dialog. The device work runs
// in the cell's tasks; the cell paints, shows failures and reports to its panel (PlaybackCellRequest 3002,
// 3004, 3007). GUI thread.
class PictureCell : public Cell
{
    Q_OBJECT

public:
    explicit PictureCell(QWidget* parent = nullptr);
    ~PictureCell() override;

    // Ignored while a picture is fetched; a search while working closes the old result first.
    void StartSearch(const QVector<CellPlaybackParam>& items);
    // Shows the picture of file list index with that address (needs a search result).
    void PlayFileDesc(int index, const QString& uri);
    void PlayFirstPic();
    void PlayNextPic();
    void PlayPrevPic();
    // The download dialog for the found pictures; the ticked ones are downloaded in a task.
    void DownloadPictures();
    // -1 without a search result, else the controller's lists.
    int GetDownloadItems(QVector<PictureListEntry>* items);

    PictureActionCtrl* GetPictureCtrl() const { return m_ctrl; }
    int FetchStatus() const { return m_status; }
    const QPixmap& Picture() const { return m_picture; }

    void CloseCell() override;
    void DrawCell(QPainter& painter, const QRect& rect) override;

private:
    void OnCloseWnd();
    void OnPacketAlready(int status, CPacket* packet);
    void OnPlayFileDesc(int index, const QString& fileUrl);
    void OnErrorReported(int err, const QString& name);
    void Step(const char* key, int (PictureActionCtrl::*step)(), bool reportEnd);
    void ReleasePacket();
    // The packet as the picture, scaled to the cell: decoded off the GUI thread, shown when ready.
    void RenderPacket();

    PictureActionCtrl* m_ctrl;
    PictureLoader* m_loader;
    int m_status = 0;
    QPixmap m_picture;
    CPacket* m_packet = nullptr;
};
