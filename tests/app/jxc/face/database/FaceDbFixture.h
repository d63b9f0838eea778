#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "ZOZizIRI/JXCGIFace.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// An embedded server on a fresh data folder and two simulated cameras of two channels with face databases and
// comparison tasks (modelling takes 300 ms), stored with their channels; the administrator's rights are in
// place. Each test starts on empty devices.
class FaceDbFixture : public ::testing::Test
{
public:
    static constexpr int kChannels = 2;
    static constexpr int kWaitMs = 20000;
    static constexpr int kModelMs = 300;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Stores simulated camera i with its channels and the face abilities.
    RefPtr<IVMSDataDEV> AddCamera(int index, const QString& name);
    static QString Url(int index = 0);
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    // A JPEG with something in it (a face to the simulated modelling), or of one flat colour.
    static QByteArray FaceJpeg(int seed, int width = 160, int height = 200);
    static QByteArray FlatJpeg(int width = 160, int height = 200);
    // A picture record with a person's data; bytes must outlive it.
    static FacePictureInfo Person(const QString& name, const QByteArray& bytes, const QString& gender = "M",
                                  const QString& idType = "IDENT", const QString& birthday = "1990-02-03");
    // Deletes every face database and task on both simulated cameras.
    static void EmptyDevices();
    // Opens a session on camera i, runs calls and closes it.
    static int OnDevice(int index, const std::function<int(JXCGIHANDLE)>& calls);
    // Answers the next modal frameless dialog that opens: act gets it once it shows.
    static void AnswerDialog(const std::function<void(QWidget*)>& act);

protected:
    void SetUp() override;
    void TearDown() override;

    static DevsimLauncher* s_devsim;
    static std::unique_ptr<TempDataDir> s_state;
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};
