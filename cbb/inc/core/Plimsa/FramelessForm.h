#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <QPoint>
#include <QPointer>

class QSizeGrip;
class QVBoxLayout;

namespace ZODUD {
class FrameLessTitleBar;

// Frameless top-level window with the library's title bar over a content widget.
class FramelessForm : public VMSPermWidget
{
    Q_OBJECT
public:
    // How the window can be dragged.
    enum MovementMode { MoveByTitle = 0, MoveAnywhere = 1, MoveNone = 2 };

    explicit FramelessForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowCloseButtonHint);

    QWidget* GetMainWidget() const { return m_main; }
    // Replaces the content; deleteOld = true deletes the previous content widget, false hands it back to
    // the caller without a parent. The form's own empty content from construction is always deleted. A
    // content widget another form took meanwhile comes back here (the other form lets it go).
    void SetMainWidget(QWidget* widget, bool deleteOld = true);
    void SetTitle(const QString& title);
    QString GetTitle() const;
    FrameLessTitleBar* GetTitleBar() const { return m_titleBar; }
    void SetMovementMode(int mode) { m_movement = mode; }
    int GetMovementMode() const { return m_movement; }
    void SetResizable(bool resizable);
    void SetCascadingStyle(const QString& styleSheet) { setStyleSheet(styleSheet); }
    void EnableMaskMainWidget(bool enable);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Closes the window; Escape runs it too.
    virtual void OnClose();
    // Runs once after the window was first shown.
    virtual void OnDelayLoading();

signals:
    void SigClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QVBoxLayout* FrameLayout() const { return m_frameLayout; }

private:
    bool StartDrag(const QPoint& globalPos, bool onTitle);
    void SeatMainWidget(QWidget* widget);

    FrameLessTitleBar* m_titleBar;
    QPointer<QWidget> m_main;
    bool m_mainIsOwn = true; // m_main is still the empty content the form made
    QVBoxLayout* m_frameLayout;
    QSizeGrip* m_grip = nullptr;
    int m_movement = MoveByTitle;
    bool m_dragging = false;
    QPoint m_dragOffset;
    bool m_delayLoaded = false;
};
} // namespace ZODUD
