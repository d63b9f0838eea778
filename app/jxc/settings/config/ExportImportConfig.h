#pragma once

#include "settings/config/SysConfigPage.h"

#include <QString>

#include <functional>

class ExportImportThread;

// The export and import page: saves the client's configuration files into one back-up file and brings
// such a file back. An import asks the operator first, then checks the chosen file and stages its files
// on the worker; when every check passed the staged files become the next start's pending configuration,
// the page says so, logs out, ends the local servers the client started and restarts. A refused file
// stages nothing. It edits no option block (the frame hides its save and restore buttons).
class ExportImportConfig : public SysConfigPage
{
    Q_OBJECT
public:
    using Restarter = std::function<void()>;

    ExportImportConfig(int kind, SysConfig* owner);
    ~ExportImportConfig() override;

    ExportImportThread* GetThread() const { return m_thread; }
    // Default file name of a back-up made at this moment.
    static QString DefaultFileName();
    // Replaces the restart after an import (tests); an empty one gives the real restart back.
    static void SetRestarter(Restarter restarter);

public slots:
    void OnExportClicked();
    void OnImportClicked();
    void OnResult(int res, QString msg, bool bkillexe);

private:
    void SetBusy(bool busy);
    static void Restart();

    ExportImportThread* m_thread;
};
