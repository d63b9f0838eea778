#pragma once

#include "emap/EMapDrawArea.h"

#include "JXBase/RefPtr.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class IVMSData;
class QLabel;
class autoCutLabel;

// Kinds of things placed on a map (the `type` of the item's signals).
enum EMapItemKind : int { EMapKindNone = 0, EMapKindCamera = 1, EMapKindAlarmIn = 2, EMapKindHotZone = 3 };

// Icon kinds of an item: base icons, three blink phases per kind, and offline members.
enum EMapIconKind : int {
    EMapIconNone = 0,
    EMapIconCamera = 1,
    EMapIconAlarmIn = 2,
    EMapIconHotZone = 3,
    EMapIconCamera1 = 4,
    EMapIconCamera2 = 5,
    EMapIconCamera3 = 6,
    EMapIconAlarmIn1 = 7,
    EMapIconAlarmIn2 = 8,
    EMapIconAlarmIn3 = 9,
    EMapIconHotZone1 = 10,
    EMapIconHotZone2 = 11,
    EMapIconHotZone3 = 12,
    EMapIconCameraOffline = 13,
    EMapIconAlarmInOffline = 14,
};

// One thing placed on a map: an icon, its name under it and, for a camera, a field-of-view sector that
// lives beside it on the picture label. It reports presses, drags, releases and clicks; the canvas and
// the page decide what they mean.
class EMapItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 40;
    static constexpr int kItemHeight = 66;

    // parent: the canvas's picture label, which also holds the sector.
    explicit EMapItem(QWidget* parent);
    ~EMapItem() override;

    void setIconKind(int kind);
    int iconKind() const { return m_iconKind; }
    void setName(const QString& name);
    void setKindAndName(int kind, const QString& name);
    void setPixmapAndName(const QPixmap& pixmap, const QString& name);
    QString nameText() const;

    QPoint picturePos() const { return m_picturePos; }
    void setPicturePos(const QPoint& pos) { m_picturePos = pos; }
    IVMSData* record() const { return m_record.get(); }
    // Takes over the caller's reference.
    void setRecord(IVMSData* record);
    int id() const { return m_nID; }
    void setId(int id) { m_nID = id; }
    int grpid() const { return m_grpid; }
    void setGrpid(int grpid) { m_grpid = grpid; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isMovable() const { return m_movable; }
    void setSizeHint(int width, int height);
    int widthHint() const { return m_widthHint < 0 ? width() : m_widthHint; }
    int heightHint() const { return m_heightHint < 0 ? height() : m_heightHint; }
    EMapDrawArea* fovArea() const { return m_area; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* nameLabel() const;

signals:
    void itemMoved(int nID, int type, int x, int y);
    void selectItem(int nID, int type);
    void chooseItem(int nID, int grpid, int type, QPoint pos);
    void itemDoubleClicked(int nID);
    void itemRightClicked(int nID, int type, QPoint pos);

public slots:
    void setEnableMoveSlot(bool bIsEnable);
    void callPreviewDlg();
    void callAreaMove(int radius);
    void callItemRelease(QMouseEvent* e);
    void callItemPress(QMouseEvent* e);
    void callItemMove(QMouseEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint PreviewPoint() const;
    void ShowName();

    QLabel* m_icon;
    autoCutLabel* m_nameLabel;
    QPointer<EMapDrawArea> m_area;
    QPoint m_picturePos;
    RefPtr<IVMSData> m_record;
    int m_nID = -1;
    int m_grpid = 0;
    int m_kind = EMapKindNone;
    int m_iconKind = EMapIconNone;
    bool m_selected = false;
    QPoint m_pressPoint;
    bool m_movable = false;
    int m_widthHint = -1;
    int m_heightHint = -1;
    QString m_name;
};

// The bundled picture of an icon kind; empty for kind 0 and kinds outside 0..14.
QString EMapIconPath(int kind);
