#pragma once

#include "settings/config/SysConfigPage.h"

#include <QString>

#include <functional>

class ExportImportThread;

// The export and import page: saves the client's configuration files into one back-up file and brings
// such a file back. An import stages the files; after its message the client logs out, ends the local
// servers it started and restarts, and the next start takes the staged files. It edits no option block
// (the frame hides its save and restore buttons).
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
