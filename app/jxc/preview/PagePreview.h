#pragma once

#include "shell/JXCDispatcher.h"

#include "Plimsa/PageBase.h"

// The live-view page; the control panel builds one per preview view. Until the live-view area is built
// it opens as a tab with its title and a note.
class PagePreview : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit PagePreview(int id, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Keeps meta as the id of the page's preview data; the data comes with the initial-data event.
    int InitData(int meta);
    int GetMeta() const { return m_meta; }

public slots:
    void OnReconnect(uint nDevId);
    void OnDevLogin(uint nDevId);
    // The list belongs to the caller and is read only during the call.
    void OnChannelStatusChanged(void* list);

signals:
    void SignalGroupTreeInit();
    void SignalViewUpdate();
    void sigGroupTreeFlush();

private:
    int m_meta = 0;
};
