#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <memory>

class CJXTime;
namespace Ui {
class VideoClippingDlg;
}

// Start, end and file format of a clip cut from a playback cell's recording. It checks and stores nothing:
// the cell takes the times and the format back once the operator confirmed.
class VideoClippingDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT

public:
    explicit VideoClippingDlg(QWidget* parent = nullptr);
    ~VideoClippingDlg() override;

    // Channel name and the times of day of both clip marks; the format goes back to mp4.
    void SetClipInfo(const QString& channelName, const CJXTime& start, const CJXTime& end);
    // Writes the chosen times of day into start and end (their dates stay) and the chosen format
    // (RecordFileFormat: mp4, avi or dav).
    void GetClipInfo(CJXTime& start, CJXTime& end, int& format) const;

private:
    std::unique_ptr<Ui::VideoClippingDlg> m_ui;
};
