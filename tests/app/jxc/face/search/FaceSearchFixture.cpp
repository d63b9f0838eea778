/*
 * Sets up what the face search tests share and gives them a second source to check results
 * against. One simulated recorder serves a whole suite, while each test gets its own embedded
 * server with that recorder stored in it as m_device. Message boxes are answered without a user
 * and their texts collected in m_boxes. KeptFaces asks the simulator itself which faces it holds,
 * and LibraryPicture fetches a picture straight from the device, both without going through the
 * client's search.
 */
#include "FaceSearchFixture.h"

#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"

#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXNetSDK/JXFaceSearch.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSPermWidget.h"

#include <cstdlib>

DevsimLauncher* FaceSearchFixture::s_devsim = nullptr;

void FaceSearchFixture::SetUpTestSuite()
{
    InstallEnglishTexts();
    s_devsim = DevsimLauncher::Launch(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
         QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Face@sim:1"),
         QStringLiteral("--face-search"), QStringLiteral("300"), QStringLiteral("--record-gapless")});
}

void FaceSearchFixture::TearDownTestSuite()
{
    // The pointer is cleared after the delete because SetUp tests it before use.
    delete s_devsim;
    s_devsim = nullptr;
}

void FaceSearchFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    ASSERT_EQ(OpenLocalServer(m_dir, m_server), 0);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    // The answerer captures this fixture, so TearDown has to remove it before the object goes.
    ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
        m_boxes.append(text);
        return static_cast<int>(QMessageBox::Ok);
    });
    m_device = AddDevsimNvr();
}

void FaceSearchFixture::TearDown()
{
    ZODUD::MessageBox::SetAnswerer(nullptr);
    // The device reference is given up before the server it came from is closed.
    m_device.reset();
    CloseLocalServer(m_dir, m_server);
}

RefPtr<IVMSDataDEV> FaceSearchFixture::AddDevsimNvr()
{
    StoredNvr nvr{QStringLiteral("Lobby NVR"), kChannels, QStringLiteral("Door %1")};
    nvr.ability = uint64_t(1) << 20;
    return AddStoredNvr(m_server, *s_devsim, nvr);
}

QString FaceSearchFixture::CgiUrl() const
{
    return DevicesStatusServices::CgiUrl(m_device.get());
}

QList<QPair<QString, int>> FaceSearchFixture::KeptFaces(int channel, const QDate& day, int person)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    // arg() replaces both places of %2, so one date serves as the start and the end of the day.
    QString query = QStringLiteral("idc=%1&from=%2T00:00:00&to=%2T23:59:59").arg(channel).arg(date);
    if (person > 0)
        query += QStringLiteral("&person=%1").arg(person);
    QList<QPair<QString, int>> faces;
    for (const QString& line : s_devsim->Faces(query).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The time itself contains a blank, so the line is cut at the last one: "2024-03-05
        // 08:15:00 3" gives the time and person 3.
        const int blank = line.lastIndexOf(QLatin1Char(' '));
        faces.append({line.left(blank), line.mid(blank + 1).toInt()});
    }
    return faces;
}

bool FaceSearchFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs);
}

// Returns an empty array if the session cannot be created or the picture is not delivered.
QByteArray FaceSearchFixture::LibraryPicture(int id) const
{
    JXFACESEARCH handle = nullptr;
    if (JXFaceSearchCreate(&handle, CgiUrl().toUtf8().constData()) != 0)
        return QByteArray();
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    QByteArray picture;
    if (JXFaceSearchDatabaseGetPicture(handle, id, &bytes, &size) == 0)
        picture = QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    // The QByteArray holds its own copy by now, so the buffer can go; after a failed call bytes
    // may still be null, which free() accepts.
    std::free(bytes);
    JXFaceSearchDelete(handle);
    return picture;
}
