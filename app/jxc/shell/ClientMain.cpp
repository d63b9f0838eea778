#include "shell/ClientMain.h"

#include "base/LocalServers.h"
#include "base/PendingConfig.h"
#include "base/ShellText.h"
#include "settings/config/FileConfig.h"
#include "shell/CVMSApplication.h"
#include "shell/CrashHandler.h"
#include "shell/JXCSplash.h"
#include "shell/StopSignals.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/JXPrivateFile.h"
#include "JXBase/JXWakeup.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/SingleApp.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPalette>
#include <QProcess>
#include <QResource>
#include <QTemporaryFile>
#include <QTimer>
#include <QTextCodec>

#include <memory>

namespace {
const char* const kApplicationName = "vmsclient";
const char* const kCrashFallbackLog = "!!!!!!!!!!!====>~~Start crashpad failed using default";
const char* const kResourceBundle = "/vmsres.xdll";
const char* const kCloudConfig = "/config.ini";
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 7;
constexpr int kLaunchSplashMs = 50;
constexpr int kGlMajorVersion = 0x821B;
constexpr int kGlMinorVersion = 0x821C;
// Platforms without a display have no OpenGL to ask.
const char* const kHeadlessPlatforms[] = {"offscreen", "minimal"};

// Whether files can be made in folder: the permission bits alone do not tell (read-only mounts, root).
bool IsWritableFolder(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    return probe.open();
}

void ShutDown(CVMSApplication& app)
{
    app.DeleteWindows();
    DAVIrovude::uninit();
    JXCInvalidate();
    // What still waits on a device (a window's question to a device that holds its answers) belongs to
    // windows and pages that are gone: its calls end now, so that the application's end, which waits for
    // Qt's thread pool, waits for no device.
    CJXHTTPSocket::AbortAll();
}

// The graphics back end is Qt's own choice here; the version of a context is written for support.
void ProbeGraphics(std::unique_ptr<QOffscreenSurface>& surface, std::unique_ptr<QOpenGLContext>& context)
{
    qDebug() << "not found d3d11";
    for (const char* platform : kHeadlessPlatforms) {
        if (QGuiApplication::platformName() == QLatin1String(platform))
            return;
    }
    surface = std::make_unique<QOffscreenSurface>();
    surface->create();
    context = std::make_unique<QOpenGLContext>();
    if (!surface->isValid() || !context->create() || !context->makeCurrent(surface.get())) {
        qDebug() << "OpenGL context not available";
        return;
    }
    QOpenGLFunctions* gl = context->functions();
    int major = 0;
    int minor = 0;
    gl->glGetIntegerv(kGlMajorVersion, &major);
    gl->glGetIntegerv(kGlMinorVersion, &minor);
    const char* version = reinterpret_cast<const char*>(gl->glGetString(GL_VERSION));
    qDebug() << "OpenGL Version Info:" << (version ? version : "");
    qDebug() << "OpenGL Version Major:" << major << "OpenGL Version Minor:" << minor;
    context->doneCurrent();
}

void ApplyPalette(const QPalette& base)
{
    QPalette palette = base;
    const ZODUD::Customization custom;
    const auto color = [&custom](const char* name) {
        return custom.GetUxColor(QLatin1String(name), Qt::black);
    };
    palette.setColor(QPalette::All, QPalette::WindowText, color("UX_FONT"));
    palette.setColor(QPalette::All, QPalette::ButtonText, color("UX_FONT"));
    palette.setColor(QPalette::All, QPalette::ToolTipBase, color("UX_CanvasBackground"));
    palette.setColor(QPalette::All, QPalette::ToolTipText, color("UX_FONT"));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color("UX_Disabled"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color("UX_Disabled"));
    QApplication::setPalette(palette);
}

} // namespace

bool MyNativeFilter::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (!message || eventType != "windows_generic_MSG")
        return false;
    // The leading fields of a Windows MSG: the window, then the message id.
    struct WindowsMessage
    {
        void* window;
        unsigned int id;
    };
    return static_cast<const WindowsMessage*>(message)->id == kGetObjectMessage;
}

void CopyDirectory(const QString& source, const QString& destination)
{
    const QDir from(source);
    if (!from.exists()) {
        qDebug() << "Source directory does not exist:" << source;
        return;
    }
    QDir().mkpath(destination);
    for (const QString& name : from.entryList(QDir::Files)) {
        const QString file = from.filePath(name);
        const QString target = QDir(destination).filePath(name);
        if (QFile::copy(file, target))
            qDebug() << "Copied file" << file << "to" << target;
        else
            qDebug() << "Failed to copy file" << file;
    }
    for (const QString& name : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyDirectory(from.filePath(name), QDir(destination).filePath(name));
}

int VMSClientMain(int argc, char** argv, const ClientHooks& hooks)
{
    JXKeepNewFilesPrivate();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
    PendingConfig::Apply(DAVIrovude::GetDataFolder());
    // Qt takes the scaling choice only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");

    CVMSApplication app(argc, argv);
    // Installed for the whole run; it takes itself out as the run ends, before the application goes.
    MyNativeFilter nativeFilter;
    app.installNativeEventFilter(&nativeFilter);
    // a repaint that waits behind the decoders for a core shows as a stall
    JXRunPromptlyAfterWakeup();
    if (hooks.onApplication)
        hooks.onApplication(app);

    // Said as it is: a folder that cannot be written would otherwise look like a client already running.
    const QString dataFolder = DAVIrovude::GetDataFolder();
    if (!IsWritableFolder(dataFolder)) {
        DAVIrovude::initLanguage();
        ZODUD::MessageBox::Warning(
            nullptr, QString(),
            ShellText("K9960_DataFolderNotWritable").arg(QDir::toNativeSeparators(dataFolder)));
        return ClientExitDataFolderReadOnly;
    }
    JXMakePrivateFiles(dataFolder);
    StopSignals stops;
    QObject::connect(&stops, &StopSignals::SigStop, &app, [&app](int signo) { app.StopInOrder(signo); });

    if (!CrashHandler::StartCrashHandler(QCoreApplication::applicationDirPath(), dataFolder)) {
        VMSDBG_Printf_f(kLogMask, 1, "main", "%s", kCrashFallbackLog);
        CrashHandler::CrashCoreDump();
    }

    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    ProbeGraphics(surface, context);

    QDir::setCurrent(DAVIrovude::GetModuleFileInformations());
    const QPalette basePalette = QApplication::palette();
    app.ApplyStyleSheets();
    ApplyPalette(basePalette);
    // Keeps a copy of the player program in the recording folder when the customisation asks for it.
    FileConfig::CopyPlayer(JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder);
    QResource::registerResource(DAVIrovude::GetModuleFileInformations() + QLatin1String(kResourceBundle));
    VMSCloudAccount::SetClientNo(
        DAVIrovude::SetP2PClinetID(QLatin1String(kCloudConfig)).toLocal8Bit().constData());

    JXCInitialize();
    VMSDBG_SetLevelMask(kLogMask, kLogLevel);
    app.SetStartLanguage(DAVIrovude::initLanguage().toLower());
    QString desktop;
    DAVIrovude::readDesktopName(desktop);

    SingleApp guard;
    if (guard.IsRunning()) {
        ZODUD::MessageBox::Warning(nullptr, QString(),
                                   guard.GetAppName() + QLatin1Char(' ') + ShellText("K6859_Runnig"));
        ShutDown(app);
        return ClientExitSecondInstance;
    }
    if (!app.Login()) {
        ShutDown(app);
        return StopSignals::Requested() ? ClientExitNormal : ClientExitLoginFailed;
    }
    if (StopSignals::Requested()) {
        ShutDown(app);
        return ClientExitNormal;
    }

    app.SetStartLanguage(DAVIrovude::initLanguage().toLower());
    app.GetSplash()->SetLanguagePixmap(app.GetStartLanguage());
    app.GetSplash()->show();
    app.ShowSplashMessage(ShellText("K2505_LaunchMain"), kLaunchSplashMs);
    app.SetSingleApp(&guard);

    int loopResult = 0;
    if (app.CreateMainWindow()) {
        DAVIrovude::appInitialized(true);
        if (app.LoadMeta() != 0) {
            ShutDown(app);
            // a stop while loading ends the session under the loading's feet
            return StopSignals::Requested() ? ClientExitNormal : ClientExitSyncFailed;
        }
        QApplication::setQuitOnLastWindowClosed(false);
        if (hooks.onMainWindow)
            hooks.onMainWindow(app);
        // a stop that came while the window was made found no event loop to end: it is taken again in the
        // loop
        if (StopSignals::Requested())
            QTimer::singleShot(0, &app, [&app] { app.StopInOrder(StopSignals::Signal()); });
        loopResult = app.exec();
    }
    ShutDown(app);
    QApplication::closeAllWindows();

    if (loopResult == CVMSApplication::kRestartCode && !StopSignals::Requested()) {
        // The new process must not find this one's guard.
        app.SetSingleApp(nullptr);
        guard.Release();
        // nor the local servers this one asked to end: it starts its own
        LocalServers::WaitStopped();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    }
    return ClientExitNormal;
}
