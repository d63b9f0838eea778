/*
 * Offers a checkable tree of one device and reads back the indexes of its ticked channels. The
 * constructor leaves the tree empty, so SetDevice has to run before there is anything to choose.
 * The ticks live in the tree alone, and GetCheckedChannels asks it afresh at each call.
 */
#include "face/compare/TaskCopyTo.h"

#include "face/database/FaceText.h"

#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DeviceTreeView.h"

#include <QVBoxLayout>

namespace {
// the form's own size as designed; the dialog around it is sized apart
constexpr QSize kFormSize(600, 400);

// The tree takes a plain function for its server; the context pointer goes unused because the
// server is the shared one.
JXCServer* Server(void*)
{
    return DevicesStatusServices::Server();
}
} // namespace

TaskCopyTo::TaskCopyTo(QWidget* parent) : ZODUD::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("TaskCopyTo"));
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("TaskCopyToClass"));
    form->resize(kFormSize);
    auto* frame = new QVBoxLayout(GetMainWidget());
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(form);
    auto* layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_tree = new DeviceTreeView(form);
    m_tree->setObjectName(QStringLiteral("devTreeView"));
    layout->addWidget(m_tree);
    SetTitle(FaceTr("K4717_WeekCopyTo"));
    SetDefaultButton(ConfirmCancel);
    resize(400, 600);
}

void TaskCopyTo::SetDevice(IVMSDataDEV* device)
{
    // Without a device the tree stays as it was, which is empty in a new dialog.
    if (!device)
        return;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(device);
    m_tree->setItemType(VMSTreeView::KindVideo);
    m_tree->setUserRole(Qt::UserRole);
    m_tree->setDragEnabled(false);
    m_tree->setServer(&Server, this);
    m_tree->setCheckable(true);
    m_tree->create(list.get());
    m_tree->expandAll();
}

int TaskCopyTo::GetCheckedChannels(QList<int32_t>& channels) const
{
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    // the tree answers 0 for a filled list, not how many it holds
    if (m_tree->getCheckedItems(checked.get(), false) != 0)
        return 0;
    for (int i = 0; i < checked->GetCount(); ++i) {
        auto* channel = dynamic_cast<IVMSDataCHN*>(checked->At(i));
        // The class alone does not decide: the object id must also be that of a channel. Other
        // ticked items are passed over here but still count in the answer.
        if (channel && channel->GetObjectID() == VMS_OBJ_CHN)
            channels.append(channel->GetChnIndex());
    }
    // If the tree lists the device beside two of its channels, the answer is 3 while two indexes
    // are appended, so the answer is no measure of the list's length.
    return checked->GetCount();
}

void TaskCopyTo::OnConfirm()
{
    ZODUD::FrameLessDialog::OnConfirm();
}
