#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <memory>

class CJXFileDescList;
class VideoDownloadModel;
class QButtonGroup;
namespace Ui {
class VideoDownloadDlg;
}
namespace ZODUD {
class TableHeaderView;
}

// The record files of a playback cell's day, to tick and download in a chosen container. It downloads
// nothing itself: the cell takes the ticked files and the format back.
class VideoDownloadDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT

public:
    explicit VideoDownloadDlg(QWidget* parent = nullptr);
    ~VideoDownloadDlg() override;

    // One row per file (null: an empty table).
    void SetFiles(const CJXFileDescList* files, const QString& channelName, int sourceFlags);
    // Appends copies of the ticked files in row order; format 1 dav, 2 avi, 3 mp4.
    void GetResult(CJXFileDescList* files, int& format) const;

private slots:
    void OnItemCheckChanged();

private:
    std::unique_ptr<Ui::VideoDownloadDlg> m_ui;
    VideoDownloadModel* m_model;
    ZODUD::TableHeaderView* m_header;
    QButtonGroup* m_formats;
};
