#pragma once

// What the flows that restart the client between stages share: the stage and the passwords they keep in the
// data folder, and the store as the running client sees it.
#include "JXBase/RefPtr.h"

#include <QModelIndex>
#include <QString>

#include <functional>

class CLoginDlg;
class IVMSDataUSR;
struct JXCServer;
class QStandardItem;
class QStandardItemModel;

namespace StagedFlow {
QString DataFile(const char* name);
// The stage written by the run before (empty on the first run).
QString Stage(const char* file);
void SetStage(const char* file, const char* stage);
// One line of a file of passwords the test wrote (line 0 the administrator's).
QString Secret(const char* file, int line);
// The two files of one staged flow in the data folder: its stage and the passwords the test wrote.
struct Files
{
    const char* stage;
    const char* secrets;

    QString Stage() const { return StagedFlow::Stage(stage); }
    void SetStage(const char* next) const { StagedFlow::SetStage(stage, next); }
    // line 0 the administrator's password, line 1 the operator's
    QString Secret(int line) const { return StagedFlow::Secret(secrets, line); }
};
// The store as the running client sees it; every flow reads it here.
JXCServer* Server();
RefPtr<IVMSDataUSR> StoredAccount(const QString& name);
// The video channels of every stored device.
int StoredChannels();
// Types the account's name and password into the log-in dialog and presses Enter.
void TypeLogin(CLoginDlg* login, const QString& user, const QString& password);
// The same, then "<tag> login user=[name] open=0|1 error=[text]" logged: the dialog still open and its error.
void LogIn(CLoginDlg* login, const QString& user, const QString& password, const QString& tag,
           const std::function<void(const QString&)>& log);
// The top row of a tree model whose text is name, or null.
QStandardItem* TopRow(QStandardItemModel* model, const QString& name);
// The first row under a top row whose text is text, or an invalid index.
QModelIndex ChildRow(QStandardItemModel* model, const QString& text);
} // namespace StagedFlow
