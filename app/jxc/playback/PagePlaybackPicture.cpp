// Picture mode of the playback page: the found pictures listed by channel, shown one by one, as a slide
// show, downloaded and closed.
#include "playback/PagePlaybackNew.h"

#include "ui_PagePlaybackNew.h"

#include "cell/picture/PictureCellPanel.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/BusyLoading.h"

// Takes the busy indicator down and clears the busy flag. The pointer is nulled after Stop so that
// a second call, or one made when no indicator was started, just resets the flag.
void PagePlaybackNew::StopBusy()
{
    if (m_busy) {
        m_busy->Stop();
        m_busy = nullptr;
    }
    m_state.busy = false;
}

// Fills the picture tree from the grid's groups once the grid reports work. If the groups can't be
// read the map stays empty and the tree is cleared. An index that occurs twice keeps the later
// entry.
void PagePlaybackNew::OnPictureCellWorking(bool working)
{
    if (working) {
        QVector<PictureListEntry> entries;
        QMap<int, FileGroup> groups;
        if (m_pictureGrid->GetPictureGroups(&entries) >= 0)
            for (const PictureListEntry& entry : qAsConst(entries))
                groups.insert(entry.index, FileGroup{entry.files, entry.channelName});
        m_ui->treeViewPicture->SetPictureFiles(groups);
        // Lists marked ownsList are freed here, after the tree has been filled from them; the loop
        // also runs when reading the groups failed.
        for (const PictureListEntry& entry : qAsConst(entries))
            if (entry.ownsList)
                delete entry.files;
        m_pictureGrid->ShowFirstPicture();
    }
    StopBusy();
}

void PagePlaybackNew::ShowSlideShowButtons(bool playing)
{
    m_ui->btnPlay2->setVisible(!playing);
    m_ui->btnPause2->setVisible(playing);
}

void PagePlaybackNew::StartSlideShow()
{
    m_state.slideTimer.start();
    ShowSlideShowButtons(true);
}

// Timer and buttons change together, so the pause button shows while the timer runs.
void PagePlaybackNew::StopSlideShow()
{
    m_state.slideTimer.stop();
    ShowSlideShowButtons(false);
}

// The slide show ends first, so its timer can't move on from the picture chosen by hand.
void PagePlaybackNew::OnNextPictureClicked()
{
    StopSlideShow();
    m_pictureGrid->PlayNextPic();
}

void PagePlaybackNew::OnPrevPictureClicked()
{
    StopSlideShow();
    m_pictureGrid->PlayPrevPic();
}

void PagePlaybackNew::OnPictureFileActivated(int key, const QString& uri)
{
    StopSlideShow();
    m_pictureGrid->PlayPicture(key, uri);
}

void PagePlaybackNew::CloseAllPictures()
{
    StopSlideShow();
    m_ui->treeViewPicture->SetPictureFiles({});
    m_pictureGrid->CloseAllCells();
    EnableControls(PictureBar, false);
}
