#pragma once

#include <QApplication>

class IVMSDataUSR;
struct JXCServer;
class QEvent;

namespace ZODUD
{
// Application base of the client. The program's application object derives from it and implements the
// virtual slots; the library reaches it through GetApp.
class Applicatioin : public QApplication
{
    Q_OBJECT
public:
    Applicatioin(int& argc, char** argv);
    ~Applicatioin() override;

    static Applicatioin* GetApp();
    // Minimum size of the main window: the smallest screen's available size, at most 1920 x 1080.
    static int GetScreenMinWidth();
    static int GetScreenMinHeight();

public slots:
    virtual void SetLanguage(const QString& code);
    virtual QString GetLanguage();
    virtual JXCServer* GetServer();
    virtual void SetServer(JXCServer* server);
    virtual QWidget* GetMainWindow();
    virtual IVMSDataUSR* GetCurrentUser();
    // A changed record of the current user (GUI thread); records of other accounts are ignored.
    virtual void UpdateCurrentUser(IVMSDataUSR* user);
    virtual void ShowSplashMessage(const QString& text, int ms);
    virtual int StartLocalServers();
    virtual bool Logout();
    virtual void ShowBuildTag(QEvent* event);

private:
    QString m_language;
    JXCServer* m_server = nullptr;
};
} // namespace ZODUD
