#pragma once

#include "Plimsa/PageBase.h"

class PageSmartDetect;
namespace Ui {
class SmartDetectTabWidgetClass;
}

// The AI-detection module page: one tab with the realtime detection page.
class SmartDetectTabWidget : public ZODUD::PageBase
{
    Q_OBJECT
public:
    explicit SmartDetectTabWidget(int id, QWidget* parent = nullptr);
    ~SmartDetectTabWidget() override;

    PageSmartDetect* GetRealtimePage() const { return m_page; }

private:
    Ui::SmartDetectTabWidgetClass* m_ui;
    PageSmartDetect* m_page;
};
