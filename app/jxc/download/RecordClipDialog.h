#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QString>

#include <memory>

class RecordClipInfo;

namespace Ui {
class RecordClipDialog;
}

// Asks for the file format of a recording about to be saved: a whole recording (mode 0, download) or a
// time range cut out of one (mode 1, shown with its start and end). The format is the answer callers use.
class RecordClipDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Mode { ModeDownload = 0, ModeCut = 1 };

    RecordClipDialog(QWidget* parent, int mode);
    ~RecordClipDialog() override;

    void SetTimeRange(RecordClipInfo* clip) { m_clip = clip; }
    void InitClipInfo();
    // 1 dav, 2 avi, 3 mp4.
    int GetFileFormat() const;
    void OnConfirm() override;
    Ui::RecordClipDialog* GetForm() const { return m_ui.get(); }

    // The value of a key ("pathname=") in a locator text of key=value parts joined by "&".
    static QString GetLocatorValue(const QString& locator, const QString& key);
    // The text with the key's value replaced (unchanged when no part holds the key).
    static QString SetLocatorValue(const QString& locator, const QString& key, const QString& value);

public slots:
    void on_open_file();

private:
    RecordClipInfo* m_clip = nullptr;
    std::unique_ptr<Ui::RecordClipDialog> m_ui;
};
