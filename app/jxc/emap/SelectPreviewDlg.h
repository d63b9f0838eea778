#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QList>

class EMapItem;
class QLabel;
class QListWidget;
class QPushButton;

// The preview picker: the cameras a rectangle caught on the map, of which at most 4 open their live
// video.
class SelectPreviewDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxChecked = 4;

    explicit SelectPreviewDlg(QWidget* parent = nullptr);

    // Cameras only; the first four offered start checked.
    void OfferItem(EMapItem* item);
    int OfferedCount() const { return m_items.size(); }
    int CheckedCount() const;
    QListWidget* List() const { return m_list; }
    QPushButton* PlayButton() const { return m_play; }

public slots:
    void OnPlayLiveView();
    void OnCheckClicked(bool check);

private:
    QLabel* m_info;
    QListWidget* m_list;
    QPushButton* m_play;
    QList<EMapItem*> m_items;
};
