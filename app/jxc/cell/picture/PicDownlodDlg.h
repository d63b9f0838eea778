#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

class CJXFileDescList;
class PicDownloadModel;
namespace Ui {
class PicDownloadDlg;
}
namespace ZODUD {
class TableHeaderView;
}

// The pictures a picture cell found, one list per channel, to tick and download. It downloads nothing: the
// cell takes the ticked pictures back grouped by list.
class PicDownlodDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT

public:
    // List index → (file list, channel name).
    using PictureMap = QMap<int, QPair<CJXFileDescList*, QString>>;

    explicit PicDownlodDlg(QWidget* parent = nullptr);
    ~PicDownlodDlg() override;

    // One row per picture, lists in key order.
    void SetItems(const PictureMap& items);
    // Adds copies of the ticked pictures to the map's lists, making an entry and a list (owned by the caller)
    // where none is.
    void GetCheckedItems(PictureMap* items) const;

private slots:
    void OnItemCheckStateChanged();

private:
    std::unique_ptr<Ui::PicDownloadDlg> m_ui;
    PicDownloadModel* m_model;
    ZODUD::TableHeaderView* m_header;
};
