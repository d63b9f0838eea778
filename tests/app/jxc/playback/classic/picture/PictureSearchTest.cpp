/*
 * Follows stored pictures from the device search to the paths they would be saved under. The first
 * test compares record type masks with the kinds of pictures found, the second reads the page's
 * table channel by channel, and the third feeds hostile names through the result list and then
 * looks at the paths and the disk. Each search covers yesterday on the simulated NVR.
 */
#include "PictureFixture.h"

#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureRules.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "Dovrel/IVMSDataGRP.h"
#include "JXFSBase/CJXFileDescList.h"

#include "Plimsa/TableView.h"

#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QFileInfo>
#include <QSet>

namespace {
// The types that files report, which are not the mask bits used to search for them: mask 0x4 finds
// type 2, and mask 0x8 finds type 0x21.
constexpr int kAlarm = 1;
constexpr int kMotion = 2;
constexpr int kSmart = 0x21;

QList<int> AllChannels()
{
    QList<int> channels;
    for (int i = 1; i <= CellFixture::kChannels; ++i)
        channels.append(i);
    return channels;
}
} // namespace

class PictureSearchTest : public PictureFixture
{
};

TEST_F(PictureSearchTest, TypeMasksPickTheKindsOfStoredPictures)
{
    struct Case
    {
        int mask;
        QSet<int> kinds; // empty: no picture at all
    };
    // regular recordings store no pictures; alarm, motion and smart ones do
    const Case cases[] = {{0x1, {}},       {0x2, {kAlarm}},          {0x4, {kMotion}},
                          {0x8, {kSmart}}, {0x6, {kAlarm, kMotion}}, {0xffff, {kAlarm, kMotion, kSmart}}};
    int total = 0;
    // The masks 0x2, 0x4 and 0x8 together must find as many pictures as 0xffff. A picture that
    // matched two of them, or none, would upset the sum. Mask 0x6 is left out because it would
    // count alarm and motion twice.
    int sumOfSingles = 0;
    for (const Case& c : cases) {
        VMSMediaSearch search;
        Search(search, AllChannels(), c.mask);
        // The device has an entry even when nothing matches, as with mask 0x1, where the list is
        // simply empty.
        ASSERT_EQ(search.GetResults().count(m_device->GetID()), 1u);
        const CJXFileDescList& list = *search.GetResults().at(m_device->GetID());
        QSet<int> kinds;
        for (const CJXFileDesc* file : list) {
            kinds.insert(file->GetRecordType());
            EXPECT_EQ(file->GetMediaType(), 2);
            // A locator without this part gets no save name, so a picture lacking it could not be
            // named for download.
            EXPECT_TRUE(file->GetUri().ToQString().contains(QStringLiteral("&idx=")));
            EXPECT_EQ(file->GetTimeS().GetDay(), m_day.day());
        }
        EXPECT_EQ(kinds, c.kinds) << std::hex << c.mask;
        if (c.mask == 0xffff)
            total = list.GetCount();
        else if (c.mask == 0x2 || c.mask == 0x4 || c.mask == 0x8)
            sumOfSingles += list.GetCount();
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(total, sumOfSingles);
}

TEST_F(PictureSearchTest, OnlyTheChosenChannelsAreListedUnderTheirEntry)
{
    auto page = PageWithPictures({2, 5});
    PicutreSearchResult* results = page->Results();
    // Both channels were searched under the default group, so there is one group entry with two
    // channel entries.
    ASSERT_EQ(results->GroupCombo()->count(), 1);
    ASSERT_EQ(results->ChannelCombo()->count(), 2);
    for (int entry = 0; entry < 2; ++entry) {
        // Changing the entry refills the table, so the rows are read again for each channel.
        results->ChannelCombo()->setCurrentIndex(entry);
        const int channel = entry == 0 ? 2 : 5;
        EXPECT_EQ(results->ChannelCombo()->currentText(), QStringLiteral("%1 (Hall NVR)").arg(channel));
        ASSERT_GT(results->Model()->rowCount(), 0);
        for (int row = 0; row < results->Model()->rowCount(); ++row) {
            const QStandardItem* check = results->Model()->item(row, 0);
            EXPECT_EQ(check->data(PicutreSearchResult::kChannelRole).toInt(), channel);
            // Row numbers start at 1 again for each channel.
            EXPECT_EQ(results->Model()->item(row, 1)->text(), QString::number(row + 1));
            // The item in the first column carries the row's channel, save name and address as
            // data, beside its check box.
            EXPECT_TRUE(check->data(PicutreSearchResult::kSaveNameRole)
                            .toString()
                            .startsWith(QStringLiteral("c%1_t").arg(channel)));
            EXPECT_EQ(check->data(PicutreSearchResult::kAddressRole).toString(), QStringLiteral("127.0.0.1"));
        }
    }
}

TEST_F(PictureSearchTest, DeviceTextThatWouldClimbOutStaysInsideTheDownloadFolder)
{
    VMSMediaSearch search;
    Search(search, {1, 2, 3, 4});
    // Taken by reference, so the altered locator is in the very results handed to the list below.
    CJXFileDescList& list = *search.GetResults().at(m_device->GetID());
    ASSERT_GT(list.GetCount(), 0);
    // the device names its picture and its cloud ID with text that climbs out of the folder
    CJXFileDesc* first = list.GetHead();
    QString uri = first->GetUri().ToQString();
    // Only the value up to the next "&" is exchanged; the rest of the locator stays as the device
    // sent it.
    uri.replace(QRegularExpression(QStringLiteral("&idx=[^&]*")), QStringLiteral("&idx=../../../../escaped"));
    first->SetUri(uri);
    m_device->SetCloud(1);
    m_device->SetCloudLoginType(0);
    m_device->SetCloudID(QStringLiteral("../../../outside"));
    // Stored before the result list is built, so the list meets the changed cloud ID.
    ASSERT_EQ(JXCUpdateDev(m_server, m_device.get()), 0);
    PicutreSearchResult results;
    results.SetSearchResult(search.GetRequest(), search.GetResults());
    ASSERT_GT(results.Model()->rowCount(), 0);
    results.Table()->selectAll();
    QList<PictureDownloadItem> items;
    results.CollectSelectedItems(items);
    // One item per row: a picture with a hostile name must be kept under a harmless path, not left
    // out.
    ASSERT_EQ(items.size(), results.Model()->rowCount());
    for (const PictureDownloadItem& item : items) {
        EXPECT_TRUE(PictureRules::IsInside(item.localPath, m_downloads)) << item.localPath.toStdString();
        EXPECT_FALSE(item.localPath.contains(QStringLiteral(".."))) << item.localPath.toStdString();
    }
    // Looks at the disk as well as at the paths: "Download" must be the only folder made in the
    // picture folder.
    EXPECT_TRUE(QDir(m_pictures.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot) ==
                QStringList{"Download"});
    EXPECT_FALSE(
        QFileInfo::exists(QFileInfo(m_pictures.path() + QStringLiteral("/../outside")).absoluteFilePath()));
}
