#pragma once

#include "smart/snap/SnapRecords.h"

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QImage>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

class IHumanShapeInfo;
class ILicencePlateInfo;
class ISmartInfo;
class IVehicleShapeInfo;
class IWMKSmartFace;
class QPushButton;

// The picture of a result tile: a label that reports double clicks.
class SmartPic : public QLabel
{
    Q_OBJECT
public:
    explicit SmartPic(QWidget* parent = nullptr);

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The translucent strip over a face tile's picture with its add button.
class TransparentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TransparentWidget(QWidget* parent = nullptr);
    QPushButton* GetAddButton() const { return m_add; }

signals:
    void addbtnClicked();

private slots:
    void onbtnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_add;
};

// One tile of a real-time result panel: a face, human body or vehicle result's picture, time and channel.
// A result is prepared on the blending thread (PrepareResult: texts and the snapshot record copied, the
// picture to decode kept; DecodePicture then decodes and scales it, with no lock held where the panel's pass
// runs it) and applied on the GUI thread by an event the tile posts to itself (Post). ShowResult does the
// three at once. A double
// click on the picture, or the face tile's add button, opens the result's detail dialog.
class SmartView : public QWidget
{
    Q_OBJECT
public:
    SmartView(QWidget* parent, int kind, unsigned pictureWidth);
    ~SmartView() override;

    // What the blending thread prepared for the GUI thread.
    struct Pending
    {
        int kind = -1;
        bool hasPicture = false; // without one the tile keeps its picture
        RefPtr<CPacket> source;  // the picture to decode, at box
        QSize box;
        QImage picture; // null: the picture did not decode
        QString channel;
        QString time;
        std::unique_ptr<FaceSnapRecord> face;
        std::unique_ptr<HumanSnapRecord> human;
        std::unique_ptr<VehicleSnapRecord> vehicle;
        std::unique_ptr<SmartPlateSnapshot> plate;
    };

    // Blending thread; nothing for a hidden tile or a null result: prepared, decoded and posted at once.
    void ShowResult(ISmartInfo* result);
    // Blending thread: the result's texts, record and the picture still to decode (kind -1: nothing, for a
    // hidden tile or a null result).
    Pending PrepareResult(ISmartInfo* result);
    // Any thread, no view touched: the pending's picture decoded and scaled.
    static void DecodePicture(Pending* pending);
    // Hands a prepared result to the GUI thread.
    void Post(Pending pending);

    int GetKind() const { return m_kind; }
    bool HasResult() const { return m_hasResult; }
    SmartPic* GetPicture() const { return m_picture; }
    QLabel* GetTimeLabel() const { return m_time; }
    QLabel* GetChannelLabel() const { return m_channel; }
    TransparentWidget* GetOverlay() const { return m_overlay; }
    // The records the dialogs are filled from (GUI thread); null before a result of their kind.
    const FaceSnapRecord* GetFaceRecord() const { return m_face.get(); }
    const HumanSnapRecord* GetHumanRecord() const { return m_human.get(); }
    const VehicleSnapRecord* GetVehicleRecord() const { return m_vehicle.get(); }
    const SmartPlateSnapshot* GetPlateRecord() const { return m_plateRecord.get(); }
    // Plate tiles only: the list names, the country and the plate number.
    QLabel* GetTitleLabel() const { return m_title; }
    QLabel* GetCountryLabel() const { return m_country; }
    QLabel* GetPlateLabel() const { return m_plate; }

    // Hidden tiles (those the panel could not fit) take no results.
    void setVisible(bool visible) override;

    // The four event types of the tiles (face, human body, vehicle, plate), registered once.
    static int EventType(int kind);

public slots:
    void OnDoubleClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Blending thread: each prepares its kind's texts, record and the picture to decode.
    void SetFaceResult(const IWMKSmartFace* face);
    void SetHumanResult(const IHumanShapeInfo* human);
    void SetVehicleResult(const IVehicleShapeInfo* vehicle);
    void SetPlateResult(const ILicencePlateInfo* plate);

    void BuildLayout();
    void CacheSizes();
    // The picture's place on the tile, as it is now.
    QSize PictureBox() const;
    void SetElidedText(QLabel* label, const QString& text);

    int m_kind;
    SmartPic* m_picture;
    unsigned m_pictureWidth;
    bool m_hasResult = false;
    QLabel* m_timeIcon;
    QLabel* m_cameraIcon;
    QLabel* m_channel;
    QLabel* m_time;
    TransparentWidget* m_overlay;
    QLabel* m_title = nullptr;
    QLabel* m_country = nullptr;
    QLabel* m_plate = nullptr;
    std::unique_ptr<FaceSnapRecord> m_face;
    std::unique_ptr<HumanSnapRecord> m_human;
    std::unique_ptr<VehicleSnapRecord> m_vehicle;
    std::unique_ptr<SmartPlateSnapshot> m_plateRecord;
    // the GUI thread's sizes for the blending thread, which must not read widgets
    std::atomic<bool> m_visible{true}; // not hidden: a tile is shown with its panel unless the panel hides it
    std::atomic<int> m_labelWidth{0};
    std::atomic<int> m_labelHeight{0};
    std::mutex m_pendingLock;
    Pending m_pending;
    Pending m_prepared; // blending thread only: what the kind's Set...Result filled
};
