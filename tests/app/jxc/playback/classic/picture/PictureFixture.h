#pragma once

#include "CellFixture.h"

#include "playback/classic/picture/MediaSearchTypes.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

class PageImageViewer;
class VMSMediaSearch;

// The simulated NVR stored, every right, yesterday as the searched day and a picture folder of its own.
class PictureFixture : public CellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Searches the pictures of channels (from 1) of the NVR over yesterday with a record type mask.
    void Search(VMSMediaSearch& search, const QList<int>& channels, int recordTypes = 0xffff);
    // A page whose results hold yesterday's pictures of channels, the table on its first channel.
    std::unique_ptr<PageImageViewer> PageWithPictures(const QList<int>& channels);
    // Selects the first n rows of the page's table; false when there are fewer.
    static bool SelectRows(PageImageViewer* page, int n);

    QDate m_day;
    RefPtr<IVMSDataDEV> m_device;
    QTemporaryDir m_pictures;
    QString m_downloads; // "<picture folder>/Download"
};
