// The video wall page against a simulated decoder and simulated cameras on the embedded server: a wall of
// the wall file is applied to the decoder, cameras bound to its panes are decoded by the decoder (its own
// state says so, and the page's panes show it), an unbound pane and a camera gone off line show, a split
// reaches the decoder, the walls come back with a new page, a damaged file is refused and kept, the group
// tree leaves the decoder's outputs out, and the wall list deletes walls.
#include "VideoWallFixture.h"

#include "group/JXCGroupTreeView.h"
#include "base/JXCDispatcher.h"
#include "ui_PageVideoWall.h"
#include "videowall/DecoderRules.h"
#include "videowall/DecoderView.h"
#include "videowall/PageVideoWall.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/WallFile.h"
#include "videowall/WallListItem.h"
#include "videowall/WallListView.h"
#include "ui_WallListItem.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/VMSTreeModel.h"

#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace {
constexpr int kCameras = 4;
constexpr int kOutputs = 4;
constexpr int kFirstWindow = 1001;
constexpr int kFirstOutput = 101;

bool Decoding(const QString& line)
{
    return line.contains(QStringLiteral(" link=3 decoding=1 "));
}
} // namespace

class VideoWallPageTest : public VideoWallFixture
{
protected:
    void SetUp() override
    {
        VideoWallFixture::SetUp();
        ASSERT_TRUE(m_decoderSim.Start()) << m_decoderSim.Error().toStdString();
        ASSERT_TRUE(m_cameraSim.Start()) << m_cameraSim.Error().toStdString();
        m_decoder = StoreSim(m_decoderSim, 0, VMS_DEV_DECODER, QStringLiteral("Decoder"), true);
        for (int i = 0; i < kCameras; ++i)
            m_cameras.push_back(
                StoreSim(m_cameraSim, i, VMS_DEV_IPC, QStringLiteral("Cam %1").arg(i + 1), true));
        ASSERT_TRUE(WaitReady(m_decoder, kOutputs));
        for (uint32_t camera : m_cameras)
            ASSERT_TRUE(WaitReady(camera, 1));
        // the outputs are stored with the ids the decoder gives them
        const std::vector<RefPtr<IVMSDataCHN>> outputs = Channels(m_decoder);
        for (int i = 0; i < kOutputs; ++i)
            ASSERT_EQ(outputs[static_cast<size_t>(i)]->GetOutputId(), kFirstOutput + i);
        // every channel has joined the default group
        ASSERT_TRUE(WaitFor([this] {
            RefPtr<IVMSDataGRP> group = StoredGroup(IVMSDataGRP::kDefaultGroupId);
            return group && group->GetVideoItemCount() == kCameras + kOutputs;
        }));
    }
    void TearDown() override
    {
        m_page.reset();
        VideoWallFixture::TearDown();
    }

    void WriteWall(int columns, int rows)
    {
        WallFile::Walls walls;
        walls.push_back(MakeWall(1, m_decoder, columns, rows));
        ASSERT_TRUE(WallFile::Write(WallFile::DefaultPath(), walls));
    }
    void OpenPage()
    {
        m_page = std::make_unique<PageVideoWall>(116);
        m_page->resize(1200, 800);
        m_page->show();
        Sync();
        ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    }
    DecoderView* WallWindowView(int cell) const
    {
        return m_page->GetWallView() ? m_page->GetWallView()->GetChild(static_cast<unsigned>(cell - 1))
                                     : nullptr;
    }
    DecoderView* Pane(int cell, int pane = 1) const
    {
        DecoderView* window = WallWindowView(cell);
        return window ? window->GetChild(static_cast<unsigned>(pane - 1)) : nullptr;
    }
    // The tree row of camera n (from 1) in the default group.
    IVMSData* CameraRow(int n) const
    {
        JXCGroupTreeView* tree = m_page->GetGroupTree();
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        for (int row = 0; row < tree->GetModel()->rowCount(group); ++row) {
            IVMSData* item = tree->GetRecord(tree->GetModel()->index(row, 0, group));
            const auto* video = dynamic_cast<IVMSDataGRPItem*>(item);
            if (video && video->GetDevId() == m_cameras[static_cast<size_t>(n - 1)])
                return item;
        }
        return nullptr;
    }
    // Applied: every cell's output shown on its wall window and each wall window split into its pane.
    bool Applied(int cells)
    {
        for (int cell = 1; cell <= cells; ++cell) {
            const QString line = QStringLiteral("window=%1 cell=%2 output=%3 mode=0")
                                     .arg(kFirstWindow + cell - 1)
                                     .arg(cell)
                                     .arg(kFirstOutput + cell - 1);
            if (!WallLines(m_decoderSim).contains(line) || !Pane(cell) ||
                WallWindowView(cell)->GetWindow()->wallWindowId != kFirstWindow + cell - 1)
                return false;
        }
        return true;
    }
    bool PaneShows(int cell, const QStringList& lines) const
    {
        return Pane(cell) && Pane(cell)->GetLines().mid(1) == lines;
    }

    DevsimLauncher m_decoderSim{{QStringLiteral("--type"), QStringLiteral("decoder"),
                                 QStringLiteral("--channels"), QString::number(kOutputs)}};
    DevsimLauncher m_cameraSim{{QStringLiteral("--count"), QString::number(kCameras)}};
    uint32_t m_decoder = 0;
    std::vector<uint32_t> m_cameras;
    std::unique_ptr<PageVideoWall> m_page;
};

TEST_F(VideoWallPageTest, CamerasOnTheWallAreDecodedByTheDecoderAndThePanesFollowIt)
{
    WriteWall(2, 2);
    OpenPage();
    EXPECT_EQ(m_page->GetCurrentWallId(), 1);
    EXPECT_TRUE(m_page->IsPolling());
    EXPECT_EQ(m_page->GetForm()->selectWallBtn->fullText(), QStringLiteral("Video Wall 1"));
    ASSERT_TRUE(WaitFor([this] { return Applied(4); }, kDecodeWaitMs))
        << WallLines(m_decoderSim).join('\n').toStdString();
    EXPECT_EQ(Pane(1)->GetLines(), QStringList{DecoderRules::NotBoundLine()});

    for (int cell = 1; cell <= 4; ++cell) {
        IVMSData* camera = CameraRow(cell);
        ASSERT_NE(camera, nullptr);
        Pane(cell)->DropRecord(camera);
    }
    // the decoder pulls each camera with the credentials it was given and decodes it
    for (int cell = 1; cell <= 4; ++cell) {
        EXPECT_TRUE(WaitFor([&] { return Decoding(PaneLine(m_decoderSim, kFirstWindow + cell - 1, 1)); },
                            kDecodeWaitMs))
            << WallLines(m_decoderSim).join('\n').toStdString();
        EXPECT_TRUE(
            PaneLine(m_decoderSim, kFirstWindow + cell - 1, 1)
                .contains(QStringLiteral("source=127.0.0.1:%1/1 ").arg(m_cameraSim.httpPort(cell - 1))));
    }
    // the panes show what the decoder reports
    for (int cell = 1; cell <= 4; ++cell) {
        EXPECT_TRUE(WaitFor(
            [&] {
                return PaneShows(cell, {"connected", "decoding"});
            },
            kDecodeWaitMs))
            << cell << " " << Pane(cell)->GetLines().join('|').toStdString();
        EXPECT_TRUE(Pane(cell)->IsToolbarShown());
        ASSERT_NE(Pane(cell)->GetBindRecord(), nullptr);
        // the view keeps the binding without the camera's password
        EXPECT_EQ(Pane(cell)->GetBindRecord()->password[0], '\0');
    }
    // the output shows camera 1's test picture
    const QImage shown = QImage::fromData(m_decoderSim.WallShot(kFirstOutput, 320));
    ASSERT_EQ(shown.width(), 320);
    EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 2)), 40) << "a black output";

    // unbinding pane 2 from its button empties it on the decoder and on the page
    QTest::mouseClick(Pane(2)->UnbindButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PaneLine(m_decoderSim, kFirstWindow + 1, 1).isEmpty(); }));
    EXPECT_TRUE(WaitFor([&] { return Pane(2)->GetLines() == QStringList{DecoderRules::NotBoundLine()}; }));
    EXPECT_FALSE(Pane(2)->IsToolbarShown());

    // camera 3 leaves the network: its pane stops decoding, which the poll brings to the page
    ASSERT_TRUE(m_cameraSim.SetOffline(true, 0, 2));
    EXPECT_TRUE(
        WaitFor([&] { return PaneLine(m_decoderSim, kFirstWindow + 2, 1).contains(" link=2 decoding=0 "); },
                kDecodeWaitMs));
    EXPECT_TRUE(WaitFor(
        [&] {
            return PaneShows(3, {"not connected", "not decoding"});
        },
        kDecodeWaitMs))
        << Pane(3)->GetLines().join('|').toStdString();
    EXPECT_TRUE(PaneShows(4, {"connected", "decoding"}));
    ASSERT_TRUE(m_cameraSim.SetOffline(false, 0, 2));
    EXPECT_TRUE(WaitFor([&] { return PaneShows(3, {"connected", "decoding"}); }, kDecodeWaitMs));

    // the fourth wall window split into four panes: the decoder splits it and the page lays the panes out
    QTest::mouseClick(Pane(4), Qt::LeftButton);
    ASSERT_EQ(m_page->GetWallView()->GetSelectedChild(), WallWindowView(4));
    QTest::mouseClick(m_page->GetForm()->btn2, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] {
        return WallLines(m_decoderSim).contains(QStringLiteral("window=1004 cell=4 output=104 mode=1"));
    }));
    EXPECT_TRUE(WaitFor(
        [&] { return WallWindowView(4)->ChildCount() == 4 && WallWindowView(4)->GetPreviewMode() == 1; }));
    EXPECT_EQ(WallWindowView(4)->GetWindow()->previewMode, 1);
    // pane 1 keeps its camera through the split; the others have none
    EXPECT_TRUE(WaitFor([&] { return PaneShows(4, {"connected", "decoding"}); }, kDecodeWaitMs));
    EXPECT_EQ(WallWindowView(4)->GetChild(1)->GetLines(), QStringList{DecoderRules::NotBoundLine()});
}

TEST_F(VideoWallPageTest, TheWallsComeBackWithANewPageAndItsPanesWithTheDecodersState)
{
    WriteWall(2, 1);
    OpenPage();
    ASSERT_TRUE(WaitFor([this] { return Applied(2); }, kDecodeWaitMs));
    Pane(2)->DropRecord(CameraRow(1));
    ASSERT_TRUE(WaitFor([&] { return PaneShows(2, {"connected", "decoding"}); }, kDecodeWaitMs));
    // the split is kept in the wall file with the next save (the wall list's name edit renames the wall)
    m_page->GetWallListView()->ItemAt(0)->GetForm()->nameEdit->setText(QStringLiteral("Control room"));
    m_page->WriteWallFile();
    m_page.reset();
    Settle();

    OpenPage();
    ASSERT_EQ(m_page->GetWalls().size(), 1u);
    EXPECT_EQ(m_page->GetWalls()[0]->name, QStringLiteral("Control room"));
    EXPECT_EQ(m_page->GetForm()->selectWallBtn->fullText(), QStringLiteral("Control room"));
    // applied again, the decoder still shows the camera, and the new page says so
    EXPECT_TRUE(WaitFor([&] { return PaneShows(2, {"connected", "decoding"}); }, kDecodeWaitMs));
    EXPECT_TRUE(Decoding(PaneLine(m_decoderSim, kFirstWindow + 1, 1)));
}

TEST_F(VideoWallPageTest, ADamagedWallFileIsRefusedWithANoticeAndKept)
{
    const QByteArray damaged = "Video Wall 1,1,2,2,4\n1,Output 01,5,HDMI,0,101,1,1001\nbroken\n\n";
    QDir().mkpath(QFileInfo(WallFile::DefaultPath()).path());
    {
        QFile file(WallFile::DefaultPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    OpenPage();
    EXPECT_TRUE(m_page->GetWalls().empty());
    EXPECT_TRUE(m_page->GetForm()->infoWidget->isVisible());
    EXPECT_FALSE(m_page->GetForm()->addVideoWallBtn->isVisible());
    const QString kept = WallFile::DefaultPath() + QStringLiteral(".damaged");
    const QStringList notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_EQ(notices[0],
              QStringLiteral("Failed: The video wall file is damaged and was not read. It is kept as %1.")
                  .arg(kept));
    for (const QString& path : {WallFile::DefaultPath(), kept}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), damaged);
    }
    // nothing of the decoder was touched
    EXPECT_TRUE(WallLines(m_decoderSim).contains(QStringLiteral("window=1001 cell=1 output=-1 mode=0")));
}

TEST_F(VideoWallPageTest, TheGroupTreeLeavesDecoderOutputsOutAndFilters)
{
    OpenPage();
    JXCGroupTreeView* tree = m_page->GetGroupTree();
    const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
    ASSERT_TRUE(group.isValid());
    // the four cameras, not the four outputs
    EXPECT_EQ(tree->GetModel()->rowCount(group), kCameras);
    for (int n = 1; n <= kCameras; ++n)
        EXPECT_NE(CameraRow(n), nullptr);

    QTest::keyClicks(m_page->GetForm()->grpEdt, QStringLiteral("CH01"));
    const auto hiddenRows = [&] {
        int hidden = 0;
        for (int row = 0; row < tree->GetModel()->rowCount(group); ++row)
            hidden += tree->isRowHidden(row, group) ? 1 : 0;
        return hidden;
    };
    // every camera's channel is named CH01 by its device ("Channel 01"): none matches, the group hides
    EXPECT_TRUE(tree->isRowHidden(group.row(), QModelIndex()));
    m_page->GetForm()->grpEdt->clear();
    EXPECT_FALSE(tree->isRowHidden(group.row(), QModelIndex()));
    EXPECT_EQ(hiddenRows(), 0);
    QTest::keyClicks(m_page->GetForm()->grpEdt, QStringLiteral("Channel"));
    EXPECT_FALSE(tree->isRowHidden(group.row(), QModelIndex()));
    EXPECT_EQ(hiddenRows(), 0);
    QTest::keyClicks(m_page->GetForm()->grpEdt, QStringLiteral(" 9"));
    EXPECT_TRUE(tree->isRowHidden(group.row(), QModelIndex()));
}

TEST_F(VideoWallPageTest, AChannelNoticeReachesTheChannelInEveryGroupItSitsIn)
{
    // camera 1 sits in the default group and in the lobby's
    ASSERT_TRUE(AddGroupOfChannels(QStringLiteral("Lobby"), m_cameras[0]));
    OpenPage();
    JXCGroupTreeView* tree = m_page->GetGroupTree();
    const auto cameraNodes = [&] {
        std::vector<IVMSDataHIR*> nodes;
        IVMSDataHIR* root = tree->GetModel()->GetRoot();
        for (int g = 0; root && g < root->ChildCount(); ++g)
            for (int c = 0; c < root->Child(g)->ChildCount(); ++c) {
                const auto* item = dynamic_cast<const IVMSDataGRPItem*>(root->Child(g)->Child(c)->GetData());
                if (item && item->GetDevId() == m_cameras[0])
                    nodes.push_back(root->Child(g)->Child(c));
            }
        return nodes;
    };
    ASSERT_TRUE(WaitFor([&] { return cameraNodes().size() == 2; }));
    // a state the notice must replace on both nodes
    constexpr int kUnknown = 7;
    for (IVMSDataHIR* node : cameraNodes())
        node->SetChnStatus(kUnknown);

    RefPtr<IVMSDataCHN> channel = Channels(m_cameras[0]).front();
    channel->SetChnName(QStringLiteral("Lobby door"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_CHANNEL, channel.get()), 0);
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<IVMSDataHIR*> nodes = cameraNodes();
        return std::all_of(nodes.begin(), nodes.end(),
                           [](const IVMSDataHIR* node) { return node->GetChnStatus() != kUnknown; });
    }));
    for (const IVMSDataHIR* node : cameraNodes()) {
        const auto* item = static_cast<const IVMSDataGRPItem*>(node->GetData());
        EXPECT_EQ(node->GetChnStatus(), item->GetState() - 1) << "group " << item->GetGroupId();
    }
}

TEST_F(VideoWallPageTest, ACancelledEditOfTheAppliedWallLeavesItsPanesAsTheyWere)
{
    WriteWall(1, 1);
    OpenPage();
    ASSERT_TRUE(WaitFor([this] { return Applied(1); }, kDecodeWaitMs));
    Pane(1)->DropRecord(CameraRow(1));
    ASSERT_TRUE(WaitFor([&] { return PaneShows(1, {"connected", "decoding"}); }, kDecodeWaitMs));
    DecoderView* pane = Pane(1);

    // The editor opened over the applied wall (the list's edit signal, which no control of a tile raises);
    // its Cancel is pressed.
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* editor = qobject_cast<PageAddVideoWall*>(widget);
            if (editor && editor->isVisible()) {
                cancel.stop();
                QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cancelBtn")),
                                  Qt::LeftButton);
                return;
            }
        }
    });
    cancel.start();
    emit m_page->GetWallListView()->onUpdate(1);
    ASSERT_FALSE(cancel.isActive());
    Settle();
    QCoreApplication::processEvents();

    // Nothing was applied again: the same pane still says what the decoder shows, and polling goes on.
    EXPECT_EQ(Pane(1), pane);
    EXPECT_TRUE(PaneShows(1, {"connected", "decoding"})) << Pane(1)->GetLines().join('|').toStdString();
    EXPECT_EQ(m_page->GetCurrentWallId(), 1);
    EXPECT_TRUE(m_page->IsPolling());
}

TEST_F(VideoWallPageTest, TheWallListAppliesAndDeletesWallsAndTheFileFollows)
{
    WallFile::Walls walls;
    walls.push_back(MakeWall(1, m_decoder, 1, 1));
    walls.push_back(MakeWall(2, m_decoder, 2, 2));
    walls.push_back(MakeWall(5, m_decoder, 2, 1));
    ASSERT_TRUE(WallFile::Write(WallFile::DefaultPath(), walls));
    OpenPage();
    ASSERT_EQ(m_page->GetWalls().size(), 3u);
    WallListView* list = m_page->GetWallListView();
    ASSERT_EQ(list->Count(), 3);
    // the first wall is applied; the list drops down over the wall area
    EXPECT_EQ(m_page->GetCurrentWallId(), 1);
    QTest::mouseClick(m_page->GetForm()->selectWallBtn, Qt::LeftButton);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->ItemAt(0)->GetForm()->aplBtn->isChecked());

    QTest::mouseClick(list->ItemAt(1)->GetForm()->aplBtn, Qt::LeftButton);
    EXPECT_EQ(m_page->GetCurrentWallId(), 2);
    EXPECT_FALSE(list->ItemAt(0)->GetForm()->aplBtn->isChecked());
    EXPECT_TRUE(WaitFor([this] { return Applied(4); }, kDecodeWaitMs));
    // the applied wall again: nothing reaches the decoder
    const QStringList before = WallLines(m_decoderSim);
    QTest::mouseClick(list->ItemAt(1)->GetForm()->aplBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(WallLines(m_decoderSim), before);

    // deleting the applied wall applies the last one; the file keeps what is left
    QTest::mouseClick(list->ItemAt(1)->GetForm()->remBtn, Qt::LeftButton);
    EXPECT_EQ(m_page->GetCurrentWallId(), 5);
    EXPECT_EQ(list->Count(), 2);
    WallFile::Walls read;
    ASSERT_EQ(WallFile::Read(WallFile::DefaultPath(), read), WallFile::Result::Read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->id, 1u);
    EXPECT_EQ(read[1]->id, 5u);
    EXPECT_TRUE(WaitFor([this] { return Applied(2); }, kDecodeWaitMs));

    // the last wall gone: the note again, no polling, an empty file
    QTest::mouseClick(list->ItemAt(0)->GetForm()->remBtn, Qt::LeftButton);
    QTest::mouseClick(list->ItemAt(0)->GetForm()->remBtn, Qt::LeftButton);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(m_page->GetCurrentWallId(), 0);
    EXPECT_FALSE(m_page->IsPolling());
    EXPECT_TRUE(m_page->GetForm()->infoWidget->isVisible());
    EXPECT_EQ(m_page->GetForm()->selectWallBtn->fullText(), QStringLiteral("Select video wall"));
    EXPECT_EQ(QFileInfo(WallFile::DefaultPath()).size(), 0);
}
