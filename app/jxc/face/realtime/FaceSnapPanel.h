#pragma once

#include <QWidget>

namespace Ui {
class FaceSnapPanelClass;
}

// The foldable strip of the real-time face page that holds the face captures: a button that folds the
// header ("Snapshots") and the snapshot area away and brings them back. The page puts its capture panel
// into the snapshot area's layout.
class FaceSnapPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FaceSnapPanel(QWidget* parent = nullptr);
    ~FaceSnapPanel() override;

    // The snapshot area, whose layout takes the face page's capture panel.
    QWidget* GetSnapWidget() const;
    QWidget* GetContentWidget() const { return GetSnapWidget(); }
    bool IsShown() const { return m_shown; }
    Ui::FaceSnapPanelClass* GetForm() const { return m_ui; }

public slots:
    void OnBtnHideOrShowClick();

private:
    void SetButtonIcon(const QString& path);

    bool m_shown = true;
    Ui::FaceSnapPanelClass* m_ui;
};
