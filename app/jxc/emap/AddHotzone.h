#pragma once

#include "Dovrel/IVMSDataEMAPBinder.h"

#include <QWidget>

#include <memory>
#include <vector>

class EMapDataModel;
class PageEMapCtrlView;
class QPushButton;

namespace Ui {
class AddHotzone;
}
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
    ~AddHotzone() override;

    void SetData(int binder);
    const std::vector<EMapPointItem>& Candidates() const { return m_candidates; }
    ZODUD::TableView* Table() const;
    EMapDataModel* Model() const { return m_model; }
    QPushButton* OkButton() const;

signals:
    void onClose();

public slots:
    void OnConfirm();
    void OnCancel();
    void HeaderCheckChange(bool checked);

private:
    std::unique_ptr<Ui::AddHotzone> m_ui;
    EMapDataModel* m_model;
    PageEMapCtrlView* m_page;
    std::vector<EMapPointItem> m_candidates;
};
