/*
 * Wraps one face list tree in a titled dialog and passes devices in and ticked lists out through
 * that tree. The constructor creates the tree, so the other methods use it without a null check,
 * and the dialog keeps no copy of the selection.
 */
#include "face/database/FaceCopyto.h"

#include "face/database/FaceListTree.h"
#include "face/database/FaceText.h"

#include <QVBoxLayout>

FaceCopyto::FaceCopyto(QWidget* parent) : ZODUD::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("FaceCopyto"));
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("FaceCopytoClass"));
    auto* frame = new QVBoxLayout(GetMainWidget());
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(form);
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_tree = new FaceListTree(form);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    layout->addWidget(m_tree);
    SetTitle(FaceTr("K4717_WeekCopyTo"));
    SetDefaultButton(ConfirmCancel);
    resize(400, 600);
}

void FaceCopyto::AddDevice(const QString& name, uint32_t deviceId, const std::vector<FaceListInfo>& lists)
{
    m_tree->AddDevice(name, deviceId, lists);
    // Runs after each added device, so the new device's lists are unfolded as well.
    m_tree->expandAll();
}

void FaceCopyto::GetCheckedFaceLists(std::map<uint32_t, std::vector<uint32_t>>& checked) const
{
    m_tree->GetCheckedFaceLists(checked);
}
