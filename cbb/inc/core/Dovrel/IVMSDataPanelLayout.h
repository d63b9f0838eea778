#pragma once

#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <vector>

// One window of a customised layout, in grid units.
struct PanelGridRect
{
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    bool Exchange(QJsonObject& node, bool save);
    bool operator==(const PanelGridRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// A customised layout: a width × height grid of cells (1-10 each) split into windows.
class IVMSDataPanelLayout : public IVMSDataNamed
{
public:
    static constexpr int kMinCells = 1;
    static constexpr int kMaxCells = 10;

    static IVMSDataPanelLayout* CreateObject() { return new IVMSDataPanelLayout(); }

    int GetWidth() const { return m_width; }
    void SetWidth(int cells) { m_width = cells; }
    int GetHeight() const { return m_height; }
    void SetHeight(int cells) { m_height = cells; }
    // Number of windows.
    int GetSplit() const { return static_cast<int>(m_layout.size()); }
    const std::vector<PanelGridRect>& GetLayout() const { return m_layout; }
    void SetLayout(const std::vector<PanelGridRect>& layout) { m_layout = layout; }
    // Size within 1-10 cells and every window inside the grid.
    bool IsValid() const;

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataPanelLayout() : IVMSDataNamed(VMS_OBJ_PANEL_LAYOUT) {}
    ~IVMSDataPanelLayout() override = default;

private:
    int m_width = kMinCells;
    int m_height = kMinCells;
    std::vector<PanelGridRect> m_layout;
};
