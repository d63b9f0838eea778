#pragma once

#include "Dovrel/IVMSDataEMAPBinder.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QScrollArea>

#include <memory>

class EMapAdjustTool;
class EMapCanvasHost;
class EMapControl;
class EMapGuider;
class EMapItem;
class EMapMenu;
class IVMSData;
class QAction;
class QLabel;
class QPushButton;
class QToolButton;

// The map surface: one picture at a zoom factor between 0.25 and 2, the items placed on it (kept in
// picture pixels) and the map tools over it. The page decides the mode: in edit mode items move, drops
// are taken and the context menu removes; in preview mode a click on a camera asks for its live video and
// one on a hot zone for its map.
class EMapImageCtrl : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QPixmap GuiderPix0 MEMBER m_guiderPix0)
    Q_PROPERTY(QPixmap GuiderPix1 MEMBER m_guiderPix1)
public:
    explicit EMapImageCtrl(QWidget* parent = nullptr);
    ~EMapImageCtrl() override;

    void setPage(EMapCanvasHost* page) { m_page = page; }
    QLabel* label() const { return m_label; }

    // name, kind, point (picture pixels, or viewport coordinates when dropped), record (its reference is
    // taken over).
    bool addItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* record, bool dropped);
    // An item showing pixmap in place of its kind's icon.
    bool addPixmapItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* record,
                       const QPixmap& pixmap, bool dropped);
    void placeItem(EMapItem* item, int x, int y, bool viewport);
    // By index in the item list; false (null) for a bad index.
    bool setItemIconKind(int index, int kind);
    bool setItemPosition(int index, const QPoint& picturePoint);
    bool setItemName(int index, const QString& name);
    IVMSData* itemRecord(int index) const;
    EMapItem* findItem(int id, int kind) const;
    int itemCount() const { return m_items.size(); }
    EMapItem* itemAt(int index) const { return m_items.value(index); }
    QRect itemRect(int index) const;
    int selectedItemIndex() const;
    bool removeItem(int index);
    void clearItems();
    void highlightItem(int id, int kind);
    bool loadPixmap(const QPixmap& pixmap);
    bool loadImage(const QImage& image);
    void resetToNoMap();
    void showMapTools(bool show);
    void showBackButton(bool show);
    void setItemsMovable(bool movable);
    void updateFovVisibility();
    bool isMapLoaded() const { return m_mapLoaded; }
    bool setScale(float factor);
    bool zoomAt(float factor, const QPoint& anchor);
    float factor() const { return m_factor; }
    bool isDrawMode() const { return m_drawMode; }

    EMapAdjustTool* adjustTool() const { return m_mapAdjustTool; }
    EMapControl* control() const { return m_control; }
    EMapGuider* guider() const { return m_guider; }
    EMapMenu* menu() const { return m_menu; }
    QPushButton* addImageButton() const { return m_btnAddImage; }
    QPushButton* backButton() const { return m_btnback; }
    QLabel* noMapText() const { return m_noMapText; }
    QWidget* rubberBand() const { return m_rubberBand; }

signals:
    void setItemEnableMoveSignal(bool bIsEnable);
    void onItemDoubleClicked(int nID);
    void showPreview(int nID, int grpid, QPoint pos);
    void showMap(int nID);
    void onBacktolastMap();
    void SignalClearItems();

public slots:
    void on_pushButton_clicked_AddImage();
    void mapAdjustToolBtnClicked(int type);
    void mapAdjustToolSildetValueChanged(int value);
    void on_btnGuiderIsShow_clicked();
    void showRectInGuiderMoved(int x, int y);
    void itemMoved(int nID, int type, int x, int y);
    void selectItem(int nID, int type);
    void chooseItem(int nID, int grpid, int type, QPoint pos);
    void onItemRightClicked(int nID, int type, QPoint pos);
    void on_removeImage_triggered(QAction* action);
    void onDrawRectClicked(bool checked);
    void onMenuShowClicked(bool checked);
    void onActionTriggered(QString text, bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layoutOverlays();
    void relayoutItems();
    void SetSliderFromFactor();
    bool AcceptsDrag(const QString& text) const;
    void OfferRubberBand();

    QLabel* m_label;
    EMapCanvasHost* m_page = nullptr;
    QPixmap m_guiderPix0;
    QPixmap m_guiderPix1;
    QLabel* m_noMapIcon;
    QLabel* m_noMapText;
    QPushButton* m_btnAddImage;
    QPushButton* m_btnback;
    std::unique_ptr<QImage> m_picture;
    QToolButton* m_guiderToggle;
    EMapControl* m_control;
    EMapAdjustTool* m_mapAdjustTool;
    EMapGuider* m_guider;
    QWidget* m_rubberBand;
    EMapMenu* m_menu;
    float m_factor = 1.0F;
    bool m_mapLoaded = false;
    bool m_leftPressed = false;
    bool m_guiderShown = false;
    bool m_drawMode = false;
    bool m_sectorsShown = false;
    bool m_camerasShown = true;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    int m_savedH = 0;
    int m_savedV = 0;
    QList<EMapItem*> m_items;
};
