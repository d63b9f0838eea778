#pragma once

#include <QWidget>

class ISmartInfo;

// Base of the panels that show smart results. The blending thread (IShowBlend) asks GetItemCount when it
// keeps a result and calls ShowResult for every result it keeps, then OnResultAdded once, on its own thread
// with its lock held: a panel hands what it shows to the GUI thread itself. The other operations run on the
// GUI thread.
class ISmartPanelBase : public QWidget
{
    Q_OBJECT
public:
    explicit ISmartPanelBase(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void SetPanelMode(int mode, unsigned size, int kind, double ratio) {}
    virtual void Relayout() {}
    virtual void Reserved() {}
    virtual void ClearResults() {}
    virtual void OnResultAdded() {}
    // How many results the panel shows, the capacity of the buffer that feeds it.
    virtual int GetItemCount() = 0;
    // One kept result; index 0 is the oldest. The caller keeps its reference.
    virtual void ShowResult(int index, ISmartInfo* record) = 0;
};
