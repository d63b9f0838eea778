// The simulator's face comparison on a device that keeps face databases of its own: who is known follows the
// databases, pictures and tasks built on the device through its CGI, and the real-time face page shows such
// a match with the database's picture and the person's name.
#include "SmartFixture.h"

#include "face/FaceTabWidget.h"
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/PageFaceSmart.h"

#include "smart/preview/SmartPreviewWidget.h"

#include "support/DragMessages.h"
#include "support/ImageBytes.h"
#include "support/SimFaceDatabase.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QThread>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;
constexpr int kKnown = 2;
constexpr int kUnmarked = 3;
constexpr int kThreshold = 80;

// A picture with a face in it for the modelling, but none the device gave: it carries no person.
QByteArray ForeignPicture()
{
    QImage image(160, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(30, 40, 100, 120);
    painter.end();
    return EncodedImage(image, "JPG");
}

class FaceDatabaseCompareTest : public SmartFixture
{
public:
    static void SetUpTestSuite()
    {
        StartDevsim({QStringLiteral("--faces"), QStringLiteral("--face-model-ms"), QStringLiteral("200")});
        if (!s_devsim->IsRunning())
            return;
        s_known = s_devsim->FacePicture(kKnown);
        // channel 1 links the database at 80 %, channel 2 at 95 % (above the 92.0 % the device finds)
        s_list = BuildSimFaceDatabase(
            s_devsim->CgiUrl(), QStringLiteral("Visitors"),
            {{s_known, QStringLiteral("Anna Berg")}, {ForeignPicture(), QStringLiteral("No Mark")}}, {1},
            kThreshold);
        if (s_list >= 0)
            BuildSimFaceDatabase(s_devsim->CgiUrl(), QStringLiteral("Strict"),
                                 {{s_known, QStringLiteral("Strict Anna")}}, {2}, 95);
    }

protected:
    void SetUp() override
    {
        SmartFixture::SetUp();
        ASSERT_GE(s_list, 0);
        // the pictures are modelled a moment after they are added
        ASSERT_TRUE(WaitFor([] { return Show(1, kKnown).contains(QStringLiteral("match=1")); }));
    }
    static QString Show(int channel, int person)
    {
        return s_devsim->FaceControl(QStringLiteral("faceshow?idc=%1&face=%2").arg(channel).arg(person));
    }

    static QByteArray s_known;
    static int s_list;
};
QByteArray FaceDatabaseCompareTest::s_known;
int FaceDatabaseCompareTest::s_list = -1;
} // namespace

TEST_F(FaceDatabaseCompareTest, TheDevicesDatabasesAndTasksDecideWhoIsKnown)
{
    const struct
    {
        int channel;
        int person;
        const char* answer;
    } cases[] = {
        {1, kKnown, "shown=2 match=1 name=Anna Berg library=Visitors similarity=920"},
        {1, kUnmarked, "shown=3 match=0"}, // its database picture is no picture of person 3
        {1, 1, "shown=1 match=0"},         // the built-in "Staff" is not the device's database
        {1, 6, "shown=6 match=0"},
        {2, kKnown, "shown=2 match=0"}, // 92.0 % is below the task's 95 %
        {3, kKnown, "shown=2 match=0"}, // no task
    };
    for (const auto& each : cases)
        EXPECT_EQ(Show(each.channel, each.person), QLatin1String(each.answer))
            << each.channel << " " << each.person;
}

TEST_F(FaceDatabaseCompareTest, AMatchShowsTheDatabasesPictureAndTheStoredName)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    ASSERT_NE(group, nullptr);
    FaceTabWidget tab(110);
    tab.resize(1400, 900);
    tab.show();
    PageFaceSmart* page = tab.GetRealtimePage();
    page->GetPreview()->OnAddChannelIndex(0, DragMessages::Text(PreviewDragDropMSg::VideoItems, kDefaultGroup,
                                                                {group->GetVideoItemByIndex(0)->GetID()}));
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; }));

    Show(1, kKnown);
    FaceCompareView* top = page->GetComparePanel()->GetTile(0);
    ASSERT_TRUE(WaitFor([top] { return top->GetSimilarityLabel()->isVisible(); }));
    EXPECT_EQ(top->GetPersonLabel()->toolTip(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(top->GetLibraryNameLabel()->toolTip(), QStringLiteral("Visitors"));
    EXPECT_EQ(top->GetSimilarityLabel()->text(), QStringLiteral("92.0%"));
    const QPixmap* pixmap = top->GetLibraryLabel()->pixmap();
    ASSERT_NE(pixmap, nullptr);
    const QImage shown = pixmap->toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(AlikePictures(shown, QImage::fromData(s_known).scaled(shown.size(), Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation)));

    // a stranger to the device's databases stays below
    Show(1, 5);
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->GetComparePanel()->GetTile(0)->GetPersonLabel()->toolTip(), QStringLiteral("Anna Berg"));
}
