#include "Plimsa/Applicatioin.h"

#include "Plimsa/DateSectionGuard.h"
#include "Plimsa/PlainTextGuard.h"

#include <QScreen>

namespace ZODUD {
namespace {
constexpr int kMaxMinWidth = 1920;
constexpr int kMaxMinHeight = 1080;
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;

QSize SmallestScreen()
{
    QSize smallest;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->availableGeometry().size();
        if (!smallest.isValid() || size.width() * size.height() < smallest.width() * smallest.height())
            smallest = size;
    }
    return smallest.isValid() ? smallest : QSize(kFallbackWidth, kFallbackHeight);
}
} // namespace

Applicatioin::Applicatioin(int& argc, char** argv) : QApplication(argc, argv)
{
    PlainTextGuard::Install();
    DateSectionGuard::Install();
}

Applicatioin::~Applicatioin() = default;

Applicatioin* Applicatioin::GetApp()
{
    return qobject_cast<Applicatioin*>(QCoreApplication::instance());
}

int Applicatioin::GetScreenMinWidth()
{
    return qMin(kMaxMinWidth, SmallestScreen().width());
}

int Applicatioin::GetScreenMinHeight()
{
    return qMin(kMaxMinHeight, SmallestScreen().height());
}

void Applicatioin::SetLanguage(const QString& code)
{
    m_language = code;
}

QString Applicatioin::GetLanguage()
{
    return m_language;
}

JXCServer* Applicatioin::GetServer()
{
    return m_server;
}

void Applicatioin::SetServer(JXCServer* server)
{
    m_server = server;
}

QWidget* Applicatioin::GetMainWindow()
{
    return nullptr;
}

IVMSDataUSR* Applicatioin::GetCurrentUser()
{
    return nullptr;
}

void Applicatioin::UpdateCurrentUser(IVMSDataUSR* user) {}

void Applicatioin::ShowSplashMessage(const QString& text, int ms) {}

int Applicatioin::StartLocalServers()
{
    return 0;
}

bool Applicatioin::Logout()
{
    return true;
}

void Applicatioin::ShowBuildTag(QEvent* event) {}
} // namespace ZODUD
