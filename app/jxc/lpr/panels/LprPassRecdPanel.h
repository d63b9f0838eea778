#pragma once

#include "lpr/tile/ILprPanelMediator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QDateTime>
#include <QWidget>

class FlowLayout;
class IVMSList;
class LprDetailDialog;
class LprView;
namespace Ui {
class LprPassRecdPanel;
}

// One found pass or alarm record as the record panel shows it (pictures as the device's Base64 text).
struct LprPassRecord
{
    QString channel;
    QString captureTime;
    QString plateNumber;
    QByteArray scene;   // first picture
    QByteArray vehicle; // second picture
    QByteArray plate;   // third picture
    // the whole capture moment, for the detail's clip and saved picture (the shown text may be a time of day)
    QDateTime captured;
};

// The picture view of the record pages: as many tiles as a result page holds, wrapped at the panel's width,
// with a selection (which enables the pages' detail button) and check boxes for export.
class LprPassRecdPanel : public QWidget, public ILprPanelMediator
{
    Q_OBJECT
    Q_INTERFACES(ILprPanelMediator)
public:
    static constexpr int kTileWidth = 270;
    static constexpr int kTileHeight = 180;
    static constexpr int kSpacing = 3;

    explicit LprPassRecdPanel(QWidget* parent = nullptr);
    ~LprPassRecdPanel() override;

    void SetViewCount(int count);
    // Fills the tiles in order from the records after the first skip; tiles beyond the records keep what
    // they showed.
    void ShowRecords(int deviceId, int channelIndex, int skip, const QList<LprPassRecord>& records);
    // The same from the plate records of a search (IVMSDataPTR).
    void ShowRecords(int deviceId, int channelIndex, int skip, IVMSList* records);
    void SetCheckable(bool checkable);
    void SelectIndex(int index);
    LprView* SelectedView() const;
    int SelectedIndex() const { return m_selected; }
    void ClearViews();
    const QList<LprView*>& GetTiles() const { return m_tiles; }
    LprDetailDialog* GetDetailDialog() const { return m_dialog; }

    void ShowDetailAt(int index) override;
    void OpenDetail(LprView* view) override;
    void OnViewSelected(LprView* view) override;
    void OnViewChecked(LprView* view, bool checked) override;
    bool IsRecordPanel() const override { return true; }

signals:
    void sigExportItem(bool checked, int i);
    void sigDetailEnable(bool enable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::LprPassRecdPanel* m_ui;
    LprDetailDialog* m_dialog = nullptr;
    FlowLayout* m_flow;
    int m_count = 0;
    int m_selected = -1;
    QList<LprView*> m_tiles;
};
