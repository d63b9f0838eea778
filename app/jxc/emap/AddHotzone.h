#pragma once

#include "Dovrel/IVMSDataEMAPBinder.h"

#include <QWidget>

#include <vector>

class EMapDataModel;
class PageEMapCtrlView;
class QPushButton;

namespace ZODUD {
class TableView;
}

// The panel in which the operator picks the maps that get a hot zone on the current map; only maps that
// close no cycle of links are offered.
class AddHotzone : public QWidget
{
    Q_OBJECT
public:
    AddHotzone(PageEMapCtrlView* page, QWidget* parent = nullptr);

    void SetData(int binder);
    const std::vector<EMapPointItem>& Candidates() const { return m_candidates; }
    ZODUD::TableView* Table() const { return m_table; }
    EMapDataModel* Model() const { return m_model; }
    QPushButton* OkButton() const { return m_ok; }

signals:
    void onClose();

public slots:
    void OnConfirm();
    void OnCancel();
    void HeaderCheckChange(bool checked);

private:
    ZODUD::TableView* m_table;
    QPushButton* m_cancel;
    QPushButton* m_ok;
    EMapDataModel* m_model;
    PageEMapCtrlView* m_page;
    std::vector<EMapPointItem> m_candidates;
};
