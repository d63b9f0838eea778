/*
 * Prepares what the picture tests share: the simulator stored as a device, yesterday as the
 * searched day and a temporary picture folder. The helpers then search that day, build a page from
 * the results and select rows in its table. They rely on m_device and m_day, so SetUp must have
 * run first.
 */
#include "PictureFixture.h"

#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/TableView.h"
#include "Plimsa/UserRights.h"
#include "Plimsa/VMSPermWidget.h"
#include "Dovrel/IVMSDataUSR.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTest>

void PictureFixture::SetUp()
{
    CellFixture::SetUp();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    // the NVR with its channels in the default group, as the device page stores them
    ASSERT_EQ(StoreSimDevice(m_server, *s_devsim, StoredNvr{QStringLiteral("Hall NVR"), kChannels}, m_device),
              0);
    // Read once, so a test that runs over midnight keeps its day.
    m_day = QDate::currentDate().addDays(-1);
    ASSERT_TRUE(m_pictures.isValid());
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_pictures.path();
    m_downloads = m_pictures.path() + QStringLiteral("/Download");
}

void PictureFixture::TearDown()
{
    // Lets go of the device before the base fixture is taken down.
    m_device = RefPtr<IVMSDataDEV>();
    CellFixture::TearDown();
}

void PictureFixture::Search(VMSMediaSearch& search, const QList<int>& channels, int recordTypes)
{
    // A reference to the search's own request, so what is filled in here is what Search(2) runs
    // with. Groups and parameters are reset first, which lets one search object be used again.
    MediaSearchRequest& request = search.GetRequest();
    request.groups.clear();
    request.param = IJXFSSearchParam(1);
    QList<MediaSearch::ChannelRef>& refs = request.groups[IVMSDataGRP::kDefaultGroupId];
    for (int channel : channels)
        refs.append({m_device->GetID(), static_cast<uint32_t>(channel)});
    request.param.SetTimeS(CJXTime(m_day.year(), m_day.month(), m_day.day(), 0, 0, 0));
    request.param.SetTimeE(CJXTime(m_day.year(), m_day.month(), m_day.day(), 23, 59, 59));
    request.param.SetMediaType(2);
    request.param.SetRecordType(recordTypes);
    ASSERT_EQ(search.Search(2), 1);
}

std::unique_ptr<PageImageViewer> PictureFixture::PageWithPictures(const QList<int>& channels)
{
    auto page = std::make_unique<PageImageViewer>();
    page->resize(1400, 800);
    page->show();
    // ASSERT cannot be used in a function that returns a value, so a failure here is recorded and
    // the page is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // This search ends with the function, so the page has to take over what it needs during
    // OnSearchPictureFinished.
    VMSMediaSearch search;
    Search(search, channels);
    page->OnSearchPictureFinished(&search);
    return page;
}

bool PictureFixture::SelectRows(PageImageViewer* page, int n)
{
    ZODUD::TableView* table = page->Results()->Table();
    // Checked before the selection is cleared, so a false result leaves the selection as it was.
    if (page->Results()->Model()->rowCount() < n)
        return false;
    table->clearSelection();
    for (int row = 0; row < n; ++row)
        table->selectionModel()->select(page->Results()->Model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}
