#pragma once

// What the flows that restart the client between stages share: the stage and the passwords they keep in the
// data folder, and the store as the running client sees it.
#include "JXBase/RefPtr.h"

#include <QString>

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
JXCServer* Server();
RefPtr<IVMSDataUSR> StoredAccount(const QString& name);
// Types the account's name and password into the log-in dialog and presses Enter.
void TypeLogin(CLoginDlg* login, const QString& user, const QString& password);
// The top row of a tree model whose text is name, or null.
QStandardItem* TopRow(QStandardItemModel* model, const QString& name);
} // namespace StagedFlow
