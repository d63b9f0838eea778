#pragma once

#include "JXBase/CJXMutex.h"

#include <QImage>
#include <QWidget>

#include <atomic>

class ILprPanelMediator;
class ISmartInfo;
class LprInfoSnapshot;
class PictureLoader;
class QCheckBox;
namespace Ui {
class LprView;
}

// One plate as a card: the vehicle large, the plate small above the channel, time and plate number, an
// optional coloured line with the plate's lists, and a vehicle placeholder while it holds nothing. A live
// panel fills it on the blending thread (SetInfo copies the result under the tile's lock, scales the
// pictures for their labels and posts the repaint); a record panel fills it on the GUI thread (SetSnapshot)
// and has its pictures decoded off it (LoadPictures).
class LprView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCheckBoxInset = 20;
    static constexpr int kPlaceholderSize = 70;

    explicit LprView(QWidget* parent = nullptr);
    // A record panel's tile: with its mediator and a check box (hidden until SetCheckable).
    LprView(ILprPanelMediator* mediator, QWidget* parent);
    ~LprView() override;

    void SetMediator(ILprPanelMediator* mediator) { m_mediator = mediator; }
    ILprPanelMediator* GetMediator() const { return m_mediator; }

    // Blending thread: copies a live plate result; the tile repaints on the GUI thread.
    void SetInfo(ISmartInfo* record);
    // GUI thread: copies a prepared snapshot and shows it (pictures still being loaded are dropped).
    void SetSnapshot(const LprInfoSnapshot* snapshot);
    // GUI thread: a record's plate and vehicle pictures (the device's Base64 text), decoded off the GUI
    // thread within box; each shows when it is ready.
    void LoadPictures(const QByteArray& object64, const QByteArray& second64, const QSize& box);
    void Refresh();
    // Back to the placeholder (the data stays until the next fill).
    void Clear();
    void SetContentShown(bool shown);
    bool HasContent() const { return m_hasContent; }
    // A copy of what the tile holds (one reference, the caller's).
    LprInfoSnapshot* GetSnapshotCopy() const;
    // Asks the mediator to open the detail dialog, when the tile shows a plate.
    void OpenDetail();
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetCheckable(bool checkable);
    QCheckBox* GetCheckBox() const { return m_check; }
    void SetListLabelShown(bool shown);
    Ui::LprView* GetForm() const { return m_ui; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUp();

    Ui::LprView* m_ui;
    LprInfoSnapshot* m_snapshot;
    ILprPanelMediator* m_mediator = nullptr;
    QCheckBox* m_check = nullptr;
    bool m_hasContent = false;
    bool m_selected = false;
    mutable CJXMutex m_lock;
    PictureLoader* m_objectLoader = nullptr;
    PictureLoader* m_secondLoader = nullptr;
    // the picture labels' sizes, for the blending thread, which must not read widgets
    std::atomic<int> m_smallWidth{0};
    std::atomic<int> m_smallHeight{0};
    std::atomic<int> m_bigWidth{0};
    std::atomic<int> m_bigHeight{0};
};
