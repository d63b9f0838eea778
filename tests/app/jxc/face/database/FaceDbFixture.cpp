/*
 * Gives the face database tests two simulated devices, a local server and the sample data they
 * need. One simulator with its state folder serves the whole suite, so each test starts by
 * deleting the databases and tasks left on both devices, then opens its own server. Tests reach a
 * device either directly through a short-lived handle or as a camera stored on the server. The
 * remaining helpers draw pictures that do or do not pass for a face, fill in person records and
 * answer dialogs from the event loop.
 */
#include "FaceDbFixture.h"

#include "face/database/FacePictureRules.h"

#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/ImageBytes.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTimer>

DevsimLauncher* FaceDbFixture::s_devsim = nullptr;
std::unique_ptr<TempDataDir> FaceDbFixture::s_state;

// The folder must exist before the launch, which receives its path. A failed launch is caught by
// the check in SetUp.
void FaceDbFixture::SetUpTestSuite()
{
    InstallEnglishTexts();
    s_state = std::make_unique<TempDataDir>();
    s_devsim = DevsimLauncher::Launch(
        {QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--channels"),
         QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Face@sim:1"),
         QStringLiteral("--faces"), QStringLiteral("--face-model-ms"), QString::number(kModelMs),
         QStringLiteral("--state-dir"), s_state->path()});
}

// The simulator is deleted before the folder it was started on.
void FaceDbFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
    s_state.reset();
}

// Devices are emptied before a test rather than after it, so one that stopped halfway cannot
// affect the next.
void FaceDbFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    EmptyDevices();
    ASSERT_EQ(OpenLocalServer(m_dir, m_server), 0);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
}

// gtest calls this even when an ASSERT ended SetUp early.
void FaceDbFixture::TearDown()
{
    CloseLocalServer(m_dir, m_server);
}

RefPtr<IVMSDataDEV> FaceDbFixture::AddCamera(int index, const QString& name)
{
    StoredNvr camera{name, kChannels, QStringLiteral("Door %1")};
    camera.type = VMS_DEV_IPC;
    camera.index = index;
    // Sets bits 25, 26 and 27, which together make 0x0E000000; the 64-bit operand keeps the shifts
    // in the mask's own width.
    camera.ability = (uint64_t{1} << 25) | (uint64_t{1} << 26) | (uint64_t{1} << 27);
    return AddStoredNvr(m_server, *s_devsim, camera);
}

QString FaceDbFixture::Url(int index)
{
    return s_devsim->CgiUrl(false, index);
}

bool FaceDbFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs);
}

// The seed sets the background hue and the printed number, so different seeds give different
// pictures: 1 gives hue 37, 10 wraps from 370 to 10. At 160 by 200 the oval starts at (32, 33) and
// measures 96 by 133, with the eyes at x 64 and 88.
QByteArray FaceDbFixture::FaceJpeg(int seed, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 120, 200));
    QPainter painter(&image);
    painter.setBrush(QColor(230, 190, 160));
    painter.drawEllipse(width / 5, height / 6, width * 3 / 5, height * 2 / 3);
    painter.setBrush(Qt::black);
    painter.drawEllipse(width * 2 / 5, height / 3, 8, 8);
    painter.drawEllipse(width * 3 / 5 - 8, height / 3, 8, 8);
    painter.drawText(4, height - 6, QString::number(seed));
    // Painting has to be finished before the image is read for encoding.
    painter.end();
    return EncodedImage(image, "JPG", 85);
}

// One even grey with no features, which the simulator fails to model.
QByteArray FaceDbFixture::FlatJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    return EncodedImage(image, "JPG", 85);
}

// The record borrows the picture bytes without copying them, so the caller's array must outlive
// it. The id number follows from the name: Ann gets ID-Ann.
FacePictureInfo FaceDbFixture::Person(const QString& name, const QByteArray& bytes, const QString& gender,
                                      const QString& idType, const QString& birthday)
{
    using FacePictureRules::SetText;
    FacePictureInfo info = FacePictureRules::EmptyRecord();
    SetText(info.name, name);
    SetText(info.gender, gender);
    SetText(info.idType, idType);
    SetText(info.birthday, birthday);
    SetText(info.nationality, QStringLiteral("Nowhere"));
    SetText(info.province, QStringLiteral("North"));
    SetText(info.city, QStringLiteral("Harbour"));
    SetText(info.idNumber, QStringLiteral("ID-") + name);
    SetText(info.resolution, QStringLiteral("160x200"));
    info.picture = reinterpret_cast<const uint8_t*>(bytes.constData());
    info.pictureSize = bytes.size();
    return info;
}

// Returns -1 without running the calls if no handle can be made, otherwise their result. The
// handle is deleted on return, so the calls must not keep it.
int FaceDbFixture::OnDevice(int index, const std::function<int(JXCGIHANDLE)>& calls)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, Url(index).toUtf8().constData()) != 0)
        return -1;
    const int result = calls(handle);
    JXCGIConfigDelete(handle);
    return result;
}

void FaceDbFixture::EmptyDevices()
{
    for (int index = 0; index < 2; ++index) {
        OnDevice(index, [](JXCGIHANDLE handle) {
            std::vector<FaceListInfo> lists;
            JXCGIGetFaceList(handle, lists);
            std::vector<int32_t> ids;
            for (const FaceListInfo& list : lists)
                ids.push_back(list.id);
            if (!ids.empty())
                JXCGIDelFaceList(handle, ids);
            // Tasks are held per channel, and channels count from 1.
            for (int channel = 1; channel <= kChannels; ++channel) {
                FaceTaskListInfo tasks;
                JXCGIGetFaceTask(handle, channel, tasks);
                std::vector<uint32_t> taskIds;
                for (const FaceTaskInfo& task : tasks.tasks)
                    taskIds.push_back(task.id);
                if (!taskIds.empty())
                    JXCGIDeleteFaceTask(handle, channel, taskIds);
            }
            return 0;
        });
    }
}

// Call this before opening the dialog: a dialog running its own event loop blocks the caller, but
// the timer still fires inside that loop and hands the dialog to act.
void FaceDbFixture::AnswerDialog(const std::function<void(QWidget*)>& act)
{
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ZODUD::FrameLessDialog*>(widget);
            if (dialog && dialog->isVisible() && dialog->IsRunning()) {
                // Stopped before act runs, because act may spin the event loop and another tick
                // would answer twice. Deletion is deferred since this code is running from the
                // timer's own signal.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    timer->start();
}
