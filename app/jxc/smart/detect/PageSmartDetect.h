#pragma once

#include "smart/page/PageSmartBase.h"

#include <QList>

class QCheckBox;
class QToolButton;
class RealtimeResultListPanel;

// The realtime AI-detection page: live video of the channels the operator opens and, in the right-hand
// column, the faces, human bodies and vehicles detected in them, with a filter box per kind and a toggle
// that stops and resumes the list.
class PageSmartDetect : public PageSmartBase
{
    Q_OBJECT
public:
    static constexpr int kWindowLimit = 4;
    static constexpr int kColumnWidth = 250;

    PageSmartDetect(int pageId, QWidget* parent = nullptr);

    // The page's icon: the tab icon sprite's cut at 510, 0.
    static QIcon TabIcon();
    RealtimeResultListPanel* GetResultPanel() const { return m_panel; }
    const QList<QCheckBox*>& GetFilterBoxes() const { return m_boxes; }
    QToolButton* GetRefreshButton() const { return m_refresh; }

public slots:
    void OnFaceChecked(int state);
    void OnBodyChecked(int state);
    void OnVehcChecked(int state);
    void OnPlayClicked(bool check);
    void ClearResults() override;

private:
    void InitPage();
    void InitUi();

    RealtimeResultListPanel* m_panel = nullptr;
    QList<QCheckBox*> m_boxes;
    QToolButton* m_refresh = nullptr;
};
