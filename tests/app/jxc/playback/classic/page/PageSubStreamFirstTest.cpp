// The page's record search with "K8602_SubStreamFirst" ticked, on recordings the simulator is given: a
// channel double-clicked in the tree lists in its window every second either stream recorded, the main
// stream only where the sub stream has nothing, and no file twice.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/SearchManager.h"
#include "ui_RecordSearch.h"

#include "support/WidgetClicks.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QStandardItemModel>
#include <QTest>

#include <vector>

class PageSubStreamFirstTest : public ClassicFixture
{
protected:
    void SetUp() override
    {
        ClassicFixture::SetUp();
        m_frame = std::make_unique<PagePlaybackFrame>(121);
        m_frame->resize(1400, 860);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        Page()->Panel()->Form()->m_dateEdit->setDate(m_day);
    }
    void TearDown() override
    {
        for (int channel : m_given) {
            s_devsim->GiveRecordings(channel, 1, QString());
            s_devsim->GiveRecordings(channel, 2, QString());
        }
        m_frame.reset();
        ClassicFixture::TearDown();
    }
    PagePlayback* Page() const { return m_frame->PlaybackPage(); }
    // The seconds of the played day a list of "B-E" spans holds.
    static std::vector<bool> Seconds(const QString& spans)
    {
        std::vector<bool> held(86400, false);
        for (const QString& span : spans.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            for (int s = span.section(QLatin1Char('-'), 0, 0).toInt();
                 s < qMin(span.section(QLatin1Char('-'), 1, 1).toInt(), 86399); ++s)
                held[static_cast<size_t>(s)] = true;
        }
        return held;
    }
    // Second of the played day of a file's time (0 for a time before the day).
    int SecondOf(const CJXTime& time) const
    {
        if (QDate(time.GetYear(), time.GetMonth(), time.GetDay()) < m_day)
            return 0;
        return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
    }
    // The files window 0 holds once it holds channel n's.
    CJXFileDescList* FilesOf(int channel)
    {
        CJXFileDescList* found = nullptr;
        WaitFor([&] {
            CJXFileDescList* files = Page()->Engine()->GetWindowFiles(0);
            if (!files || files->IsEmpty())
                return false;
            for (const CJXFileDesc* file : *files) {
                if (file->GetChannelNum() != channel - 1)
                    return false;
            }
            found = files;
            return true;
        });
        return found;
    }

    std::unique_ptr<PagePlaybackFrame> m_frame;
    std::vector<int> m_given;
};

TEST_F(PageSubStreamFirstTest, TheMainStreamFillsEverySecondTheSubStreamLacksOnce)
{
    // what each stream records, in seconds of the day
    const struct
    {
        const char* what;
        const char* sub;
        const char* main;
    } cases[] = {
        {"a sub stream from midnight without a break", "0-43200", "0-86400"},
        {"a main recording after the first gap fills the second", "0-3600,7200-18000,21600-86400",
         "19800-20700"},
        {"a gap holding two main recordings gets both", "3600-43200", "0-50400,54000-86400"},
        {"a sub-stream file inside an earlier one", "60-43200,3600-7200",
         "0-21600,21600-43200,43200-64800,64800-86400"},
        {"a main file over three gaps", "3600-7200,10800-14400", "0-86400"},
    };
    Ui::RecordSearch* form = Page()->Panel()->Form();
    // searched on the devices, where custom.ini's Playback/GetSubStreamPriority shows the box; the program
    // folder it is read from is every test's, so the box is shown here as that setting shows it
    ASSERT_EQ(form->cbSearch->currentData(Qt::UserRole + 0).toInt(), 1);
    form->m_chkSubStreamFirst->show();
    WidgetClicks::ClickBox(form->m_chkSubStreamFirst);
    ASSERT_TRUE(form->m_chkSubStreamFirst->isChecked());
    GroupTreeView* tree = form->treeViewGroup;
    QStandardItem* group = tree->getModel()->item(0);
    ASSERT_TRUE(group && group->rowCount() >= int(std::size(cases)));
    WidgetClicks::ClickBranch(tree, group->index());
    int channel = 0;
    for (const auto& c : cases) {
        ++channel;
        m_given.push_back(channel);
        ASSERT_TRUE(s_devsim->GiveRecordings(channel, 2, QString::fromLatin1(c.sub))) << c.what;
        ASSERT_TRUE(s_devsim->GiveRecordings(channel, 1, QString::fromLatin1(c.main))) << c.what;
        QTest::mouseClick(Page()->Video()->GetIndexGrid(0)->GetRenderView(), Qt::LeftButton);
        WidgetClicks::ClickRow(tree, group->child(channel - 1)->index(), true);
        CJXFileDescList* files = FilesOf(channel);
        ASSERT_TRUE(files) << c.what;

        const std::vector<bool> sub = Seconds(QString::fromLatin1(c.sub));
        const std::vector<bool> main = Seconds(QString::fromLatin1(c.main));
        std::vector<bool> listed(86400, false);
        QStringList names;
        for (const CJXFileDesc* file : *files) {
            const QString entry = file->GetFileName().ToQString();
            EXPECT_FALSE(names.contains(entry)) << c.what << ": listed twice " << entry.toStdString();
            names << entry;
            const int begin = SecondOf(file->GetTimeS());
            const int end = SecondOf(file->GetTimeE());
            bool lacking = false;
            for (int s = begin; s < end; ++s) {
                listed[static_cast<size_t>(s)] = true;
                lacking = lacking || !sub[static_cast<size_t>(s)];
            }
            if (file->GetStreamType() == 0)
                EXPECT_TRUE(lacking) << c.what << ": main file only over the sub stream " << entry.toStdString();
        }
        int missing = 0;
        for (int s = 0; s < 86399; ++s)
            missing += (sub[size_t(s)] || main[size_t(s)]) && !listed[size_t(s)] ? 1 : 0;
        EXPECT_EQ(missing, 0) << c.what << ": seconds recorded but not listed";
    }
}
