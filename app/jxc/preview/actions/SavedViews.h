#pragma once

#include <QObject>

class IVMSData;
class IVMSDataPanelVIEW;
class PagePreview;

// The live page's saved views: the windows of the shown screen page saved as a new view or over the
// selected one (after the operator agrees), and a saved view played in place of the page's windows (its
// channels the operator may not watch left out, with a notice). GUI thread only.
class SavedViews : public QObject
{
    Q_OBJECT

public:
    explicit SavedViews(PagePreview* page);

    // Copies the shown screen page into a view record; false without target or preview data.
    bool BuildFromPage(IVMSDataPanelVIEW* target) const;
    // Over the view selected in the saved-views panel.
    void SaveOverSelected();
    // Under the name the operator gives; a name taken by an own view replaces it when agreed.
    void SaveAs();
    void Play(IVMSData* data);

private:
    PagePreview* m_page;
};
