/*
 * Saves the shown screen page as a view record on the server and plays such a record back in the
 * page. SaveOverSelected and SaveAs both ask the operator, fill a separate record through
 * BuildFromPage, write it and report the outcome through NotifySaved. Play first has the session
 * check the view against the operator's rights, and only then clears the page and hands the view
 * over.
 */
#include "preview/actions/SavedViews.h"

#include "preview/LiveNotice.h"
#include "preview/PagePreview.h"
#include "preview/session/LiveViewSession.h"
#include "preview/view/PanelView.h"
#include "preview/view/SaveViewDlg.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"

#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/SplitLayout.h"

#include <QCoreApplication>

#include <vector>

namespace {
QString Tr(const char* key)
{
    // The keys are looked up in the QObject context; a key without a translation there comes back
    // as it is and shows on screen.
    return QCoreApplication::translate("QObject", key);
}


void NotifySaved(bool saved)
{
    if (saved)
        ShowLiveNotice("K2354_Success", "K0646_SaveSuccess", 0);
    else
        ShowLiveNotice("K2356_Fail", "K0645_SaveFailed", 1);
}
} // namespace

SavedViews::SavedViews(PagePreview* page) : QObject(page), m_page(page) {}

bool SavedViews::BuildFromPage(IVMSDataPanelVIEW* target) const
{
    const PreviewCellPanel* panel = m_page->GetVideoPanel();
    std::vector<int> windows;
    for (const Cell* cell : panel->GetPageCells())
        windows.push_back(cell->GetIndex());
    const SplitLayout& layout = panel->GetSplitLayout();
    return m_page->Session()->BuildSavedView(target, windows, layout.GetId(), layout.IsBuiltIn());
}

void SavedViews::SaveOverSelected()
{
    auto* selected = dynamic_cast<IVMSDataPanelVIEW*>(m_page->GetViewPanel()->GetCurrentData());
    if (!selected || !m_page->GetPreviewData() ||
        ZODUD::MessageBox::Warning(m_page, Tr("K0009_Save"), Tr("K0855_SaveView"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    // The work is done on a separate record, not on the one the saved-views panel holds; its old
    // grids go before BuildFromPage puts in the page's.
    view->Copy(selected, 1);
    view->RemoveAllGrids();
    if (BuildFromPage(view.get()))
        NotifySaved(JXCUpdateView(m_page->Server(), view.get()) == 0);
}

void SavedViews::SaveAs()
{
    SaveViewDlg dialog(m_page);
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    if (dialog.exec(ZODUD::ShowModalWindow) != 1 || !BuildFromPage(view.get()))
        return;
    view->SetName(dialog.GetName());
    // The preview data is not null here, as BuildFromPage fails without it. Name and user go in
    // before FindOwnView, which is given only this record to match by.
    view->SetUsrID(m_page->GetPreviewData()->GetUsrID());
    const bool replace = m_page->Session()->FindOwnView(view.get());
    if (replace && ZODUD::MessageBox::Warning(m_page, Tr("K0874_TipDuplicateViewName"),
                                              Tr("K0873_DuplicateViewName"),
                                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    JXCServer* server = m_page->Server();
    NotifySaved((replace ? JXCUpdateView(server, view.get()) : JXCCreateView(server, view.get())) == 0);
}

void SavedViews::Play(IVMSData* data)
{
    LiveViewSession* session = m_page->Session();
    RefPtr<IVMSDataPanelVIEW> view;
    // Invalid and AllDenied leave before the page's windows are stopped, so a view that cannot be
    // played does not interrupt what is running. SomeDenied goes on with the record the session
    // returned.
    switch (session->AdmitSavedView(data, &PagePreview::MayWatch, &view)) {
    case LiveViewSession::Admission::Invalid:
        return;
    case LiveViewSession::Admission::AllDenied:
        ShowLiveNotice("K2356_Fail", "K4755_ErrNoPri", 1);
        return;
    case LiveViewSession::Admission::SomeDenied:
        ShowLiveNotice("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
        break;
    case LiveViewSession::Admission::Allowed:
        break;
    }
    m_page->OnAllStopPlay();
    m_page->GetVideoPanel()->CloseAllPanel();
    session->TakeSavedView(view.get());
    m_page->SaveMetaData(true, true);
    emit m_page->sigViewStatusChanged(false);
}
