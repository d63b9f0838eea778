/*
 * Keeps a flow's progress in small text files in the data folder, so that a client started again
 * can tell which stage comes next and which password to type. The store helpers ask the running
 * application's server afresh on each call, and the log-in helpers drive the dialog by key events.
 * The tree helpers look up rows by text. Nothing is cached between calls.
 */
#include "StagedFlow.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/CLoginDlg.h"
#include "Plimsa/DAVIrovude.h"

#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

namespace StagedFlow {

QString DataFile(const char* name)
{
    return DAVIrovude::GetDataFolder() + QLatin1Char('/') + QLatin1String(name);
}

QString Stage(const char* file)
{
    QFile stage(DataFile(file));
    // A missing file and an empty one both read as the empty stage, which callers take for the
    // first run.
    return stage.open(QIODevice::ReadOnly) ? QString::fromUtf8(stage.readAll()).trimmed() : QString();
}

void SetStage(const char* file, const char* stage)
{
    QFile out(DataFile(file));
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(stage);
}

QString Secret(const char* file, int line)
{
    QFile secrets(DataFile(file));
    if (!secrets.open(QIODevice::ReadOnly))
        return QString();
    // A line past the end gives an empty string, and trimming drops a carriage return left by the
    // split.
    return QString::fromUtf8(secrets.readAll()).split(QLatin1Char('\n')).value(line).trimmed();
}

JXCServer* Server()
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

RefPtr<IVMSDataUSR> StoredAccount(const QString& name)
{
    RefPtr<IVMSList> users(IVMSList::CreateObject());
    JXCGetUserList(Server(), users.get(), 0);
    for (int i = 0; i < users->GetCount(); ++i) {
        auto* user = static_cast<IVMSDataUSR*>(users->At(i));
        // The list goes out of scope on return, so the account is handed out in its own RefPtr.
        if (user->GetName() == name)
            return RefPtr<IVMSDataUSR>::Share(user);
    }
    return RefPtr<IVMSDataUSR>();
}

void TypeLogin(CLoginDlg* login, const QString& user, const QString& password)
{
    auto* userEdit = login->findChild<QLineEdit*>(QStringLiteral("editUser"));
    // Typed keys add to what the field already holds, so it is emptied first.
    userEdit->clear();
    QTest::keyClicks(userEdit, user);
    auto* passwordEdit = login->findChild<QLineEdit*>(QStringLiteral("editPassword"));
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, password);
    QTest::keyClick(passwordEdit, Qt::Key_Return);
}

void LogIn(CLoginDlg* login, const QString& user, const QString& password, const QString& tag,
           const std::function<void(const QString&)>& log)
{
    TypeLogin(login, user, password);
    // The error text goes in last, so a percent sign in it cannot be taken for a placeholder.
    log(QStringLiteral("%1 login user=[%2] open=%3 error=[%4]")
            .arg(tag, user)
            .arg(login->isVisible() ? 1 : 0)
            .arg(login->ErrorText()));
}

QStandardItem* TopRow(QStandardItemModel* model, const QString& name)
{
    const QList<QStandardItem*> found = model->findItems(name);
    return found.isEmpty() ? nullptr : found.first();
}

QModelIndex ChildRow(QStandardItemModel* model, const QString& text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        for (int child = 0; child < group->rowCount(); ++child) {
            if (group->child(child)->text() == text)
                return group->child(child)->index();
        }
    }
    return {};
}

int StoredChannels()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(Server(), devices.get());
    int count = 0;
    for (int i = 0; i < devices->GetCount(); ++i) {
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        // A negative result counts as no channels: devices answering 4, -1 and 2 give 6.
        count += qMax(0, JXCGetVideoChnList(Server(), devices->At(i)->GetID(), channels.get()));
    }
    return count;
}

} // namespace StagedFlow
