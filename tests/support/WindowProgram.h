#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "base/DevicesStatusServices.h"
#include "shell/AppStyleSheet.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

// What the small window programs (to look at with a real mouse, or X input under Xvfb) stand on: the
// client's look and English texts, a simulator, a fresh data folder and the embedded server on it, handed to
// the device status services until the program ends. Failures are told on stderr after the program's name.
class WindowProgram
{
public:
    WindowProgram(QApplication& app, const char* name) : m_name(name)
    {
        AppStyleSheet::Apply(QCoreApplication::applicationDirPath());
        auto* english = new VMSTranslator(&app);
        english->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(english);
    }
    ~WindowProgram()
    {
        if (!m_server)
            return;
        DevicesStatusServices::SetServer(nullptr);
        JXCDeleteServer(m_server);
        JXCInvalidate();
    }
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // Starts the simulator and makes the data folder.
    bool StartDevsim(const QStringList& arguments)
    {
        m_devsim = std::make_unique<DevsimLauncher>(arguments);
        if (!m_devsim->Start()) {
            std::fprintf(stderr, "%s: devsim did not start: %s\n", m_name, qPrintable(m_devsim->Error()));
            return false;
        }
        m_data = std::make_unique<TempDataDir>();
        return true;
    }
    // Opens the embedded server on the data folder.
    bool OpenServer()
    {
        JXCInitialize();
        JXCHandle server = nullptr;
        if (JXCCreateServer(&server, m_data->path()) != 0) {
            std::fprintf(stderr, "%s: no data store\n", m_name);
            return false;
        }
        m_server = server;
        DevicesStatusServices::SetServer(m_server);
        return true;
    }

    DevsimLauncher& Devsim() { return *m_devsim; }
    QString DataPath() const { return m_data->path(); }
    JXCHandle Server() const { return m_server; }

private:
    const char* m_name;
    std::unique_ptr<DevsimLauncher> m_devsim;
    std::unique_ptr<TempDataDir> m_data;
    JXCHandle m_server = nullptr;
};

// Prints the window's status line and the places to click (for X input) on every change of its status.
template <class Window> void PrintStatusAndPlaces(Window& window)
{
    QObject::connect(&window, &Window::sigStatusChanged, [&window](const QString& text) {
        std::printf("status %s\n%s\n", qPrintable(text), qPrintable(window.PlacesText()));
        std::fflush(stdout);
    });
}
