/*
 * Drives the record search panel in picture mode as a user does: ticking channels in its tree,
 * setting its date and time edits and clicking its search button. Widgets are reached by object
 * name, and outcomes are read from signal spies and from the search object the panel hands out.
 * The tests cover a press refused by the checks, a search run to its finish signal, and the
 * Persian date fields. The panel lives inside the base fixture's lifetime, made after its set-up
 * and destroyed before its tear-down.
 */
#include "PictureFixture.h"

#include "playback/calendar/JalaaliDate.h"
#include "playback/classic/picture/UxRecordSearch.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QStandardItemModel>
#include <QTest>

namespace {
// Expectations follow the loaded language, since both sides are translated; without a translation,
// Qt gives back the key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

class SearchPanelTest : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        m_panel = std::make_unique<UxRecordSearch>();
        m_panel->SetSearchMode(UxRecordSearch::kPictureMode);
        m_panel->resize(230, 700);
        m_panel->show();
        m_panel->LoadGroupTree();
    }
    void TearDown() override
    {
        m_panel.reset();
        PictureFixture::TearDown();
    }
    // Channel numbers count from 1 and tree rows from 0, so Channel(2) is child(1) of the first
    // top-level item. The result is null when the tree has no rows or no such child.
    QStandardItem* Channel(int n) const
    {
        auto* model = qobject_cast<QStandardItemModel*>(W<GroupTreeView>("treeViewGroup")->model());
        return model && model->rowCount() > 0 ? model->item(0)->child(n - 1) : nullptr;
    }
    // findChild gives null when either the name or the type differs, so the names in the panel's
    // form and in these tests have to change together.
    template <class T> T* W(const char* name) const { return m_panel->findChild<T*>(QLatin1String(name)); }
    void Press() { QTest::mouseClick(W<QPushButton>("devSearchButton"), Qt::LeftButton); }

    std::unique_ptr<UxRecordSearch> m_panel;
};

TEST_F(SearchPanelTest, ChecksBeforeTheSearchClearTheResults)
{
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QSignalSpy cleared(m_panel.get(), &UxRecordSearch::SigClearResult);
    QSignalSpy finished(m_panel.get(), &UxRecordSearch::SigSearchFinished);
    // nothing ticked
    Press();
    ASSERT_EQ(cleared.count(), 1);
    // takeLast also removes the notice, so the check further down reads the one from its own
    // press.
    EXPECT_EQ(notices.takeLast().at(1).toString(), Tr("K0649_PleaseSelectChannels"));
    // a begin equal to the end
    ASSERT_NE(Channel(2), nullptr);
    Channel(2)->setCheckState(Qt::Checked);
    W<QTimeEdit>("m_timeCtrlbTime")->setTime(QTime(8, 0, 0));
    W<QTimeEdit>("m_timeCtrleTime")->setTime(QTime(8, 0, 0));
    Press();
    ASSERT_EQ(cleared.count(), 2);
    const QList<QVariant> notice = notices.takeLast();
    EXPECT_EQ(notice.at(0).toString(), Tr("K4505_Fail"));
    EXPECT_EQ(notice.at(1).toString(), Tr("K4754_ErrMsgAboutTime"));
    EXPECT_TRUE(m_panel->Search()->GetResults().empty());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(SearchPanelTest, TickedChannelsOfYesterdayAreSearchedOffTheGuiThread)
{
    Channel(2)->setCheckState(Qt::Checked);
    Channel(5)->setCheckState(Qt::Checked);
    W<QDateEdit>("m_dateEdit")->setDate(m_day);
    QSignalSpy finished(m_panel.get(), &UxRecordSearch::SigSearchFinished);
    Press();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).value<void*>(), static_cast<void*>(m_panel->Search()));
    const MediaSearchRequest& request = m_panel->Search()->GetRequest();
    // Both ticked channels fall under one key, which makes one group holding two channels, in tree
    // order.
    ASSERT_EQ(request.groups.size(), 1u);
    const QList<MediaSearch::ChannelRef>& refs = request.groups.begin()->second;
    ASSERT_EQ(refs.size(), 2);
    EXPECT_EQ(refs[0].channel, 2u);
    EXPECT_EQ(refs[1].channel, 5u);
    EXPECT_EQ(request.param.GetMediaType(), 2);
    EXPECT_EQ(request.param.GetTimeS().GetDay(), m_day.day());
    // Asserted before the lookup below, because at() throws for a missing device.
    ASSERT_EQ(m_panel->Search()->GetResults().count(m_device->GetID()), 1u);
    EXPECT_GT(m_panel->Search()->GetResults().at(m_device->GetID())->GetCount(), 0);
}

TEST_F(SearchPanelTest, PersianDayListFollowsTheCurrentMonth)
{
    W<QCheckBox>("CheckPersian")->show();
    // A check box reacts only over its indicator and label, not its full width, so the click goes
    // 8 pixels in from the left edge.
    QTest::mouseClick(W<QCheckBox>("CheckPersian"), Qt::LeftButton, {},
                      QPoint(8, W<QCheckBox>("CheckPersian")->height() / 2));
    ASSERT_TRUE(W<QCheckBox>("CheckPersian")->isChecked());
    EXPECT_TRUE(W<QSpinBox>("m_nYear")->isVisible());
    EXPECT_FALSE(W<QDateEdit>("m_dateEdit")->isVisible());
    const QDate today = QDate::currentDate();
    const QVector<int> persian = JalaaliDate::GregorianToJalaali(today.year(), today.month(), today.day());
    EXPECT_EQ(W<QSpinBox>("m_nYear")->value(), persian[0]);
    EXPECT_EQ(W<QComboBox>("m_nDay")->count(), JalaaliDate::JalaaliMonthDays(persian[0], persian[1]));
    // Days count from 1 and list entries from 0: day 15 is entry 14.
    EXPECT_EQ(W<QComboBox>("m_nDay")->currentIndex(), persian[2] - 1);
    // the chosen Persian day is searched as its Gregorian day
    CJXTime begin;
    CJXTime end;
    ASSERT_TRUE(m_panel->GetTimeRange(begin, end));
    EXPECT_EQ(QDate(begin.GetYear(), begin.GetMonth(), begin.GetDay()), today);
}
