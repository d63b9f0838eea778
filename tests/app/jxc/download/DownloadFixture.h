#pragma once

#include "CellFixture.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QDate>
#include <QString>

#include <memory>

#include "download/DownLoadDialog.h"
class DownLoadItemWidget;

// The simulated NVR stored, the record folder in the test's data folder, an empty download service and a
// shown download window; recordings of yesterday found on the simulator and cut to spans.
class DownloadFixture : public CellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A span of seconds of a recording of the channel (sub stream), from the n-th file of yesterday that is
    // long enough; null when there is none.
    std::unique_ptr<CJXFileDescList> Span(int channel, int seconds, int nth = 0);
    // The write locator into the record folder.
    QString Locator(const QString& format, bool merge = true) const;
    QString Folder() const;
    // Files and folders left in the record folder.
    QStringList Entries() const;
    // Lists the service's new tasks in the window as the main window does on a page's request.
    void Announce(const QString& locator);
    // The page's road: the first task started when nothing runs, then the window told.
    void Request(const CJXFileDescList& files, int channel, int format, int useFileName, const QString& locator);
    DownLoadItemWidget* Row(int index) const;
    QString RowStates() const;

    RefPtr<IVMSDataDEV> device;
    QDate m_day;
    std::unique_ptr<DownLoadDialog> window;
};
