/*
 * Passes the page's picture operations to the selected cell and turns what the cells report into
 * signals for the page. Each operation looks the selected cell up anew and does nothing, or
 * returns CELL_ERR_FAILED, when there is no picture cell. Reports take the other way: a cell's
 * SendRequest arrives in OnCellRequest, which emits the matching signal.
 */
#include "cell/picture/PictureCellPanel.h"

#include "cell/picture/PictureCell.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/video/CellResult.h"

PictureCellPanel::PictureCellPanel(QWidget* host) : CellPanel(host) {}

PictureCellPanel::~PictureCellPanel() = default;

Cell* PictureCellPanel::CreateCell()
{
    return new PictureCell(this);
}

void PictureCellPanel::InitCell(Cell* cell, int index)
{
    BindRequests(cell);
    CellPanel::InitCell(cell, index);
}

// qobject_cast gives null both for no selection and for a cell of another type, so callers need
// just one check.
PictureCell* PictureCellPanel::SelectedPictureCell() const
{
    return qobject_cast<PictureCell*>(GetSelectedCell());
}

void PictureCellPanel::StartSearch(const QVector<CellPlaybackParam>& items)
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->StartSearch(items);
}

void PictureCellPanel::PlayFirstPic()
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->PlayFirstPic();
}

void PictureCellPanel::PlayNextPic()
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->PlayNextPic();
}

void PictureCellPanel::PlayPrevPic()
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->PlayPrevPic();
}

void PictureCellPanel::PlayFileDesc(int index, const QString& uri)
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->PlayFileDesc(index, uri);
}

void PictureCellPanel::DownloadPictures()
{
    if (PictureCell* cell = SelectedPictureCell())
        cell->DownloadPictures();
}

int PictureCellPanel::GetDownloadItems(QVector<PictureListEntry>* items)
{
    PictureCell* cell = SelectedPictureCell();
    return cell ? cell->GetDownloadItems(items) : CELL_ERR_FAILED;
}

QVariant PictureCellPanel::OnCellRequest(unsigned code, const QVariant& argument)
{
    switch (code) {
    case PLAYBACK_REQ_WORKING:
        if (GetSelectedCell())
            emit sigCellWorking(argument.toBool());
        return QVariant();
    case PLAYBACK_REQ_FILE_DESC: {
        // The argument is the list {index, fileUrl} built by PictureCell::OnPlayFileDesc; the size
        // is checked before values.at, which requires an index within the list.
        const QVariantList values = argument.toList();
        if (values.size() != 2)
            return CELL_ERR_FAILED;
        if (GetSelectedCell())
            emit sigPlayFileDesc(values.at(0).toInt(), values.at(1).toString());
        return QVariant();
    }
    case PLAYBACK_REQ_NO_NEXT_PICTURE:
        emit sigPlayFileFail();
        return QVariant();
    // Codes that are not about pictures must go on to the base, or its own requests would get no
    // answer.
    default:
        return CellPanel::OnCellRequest(code, argument);
    }
}
