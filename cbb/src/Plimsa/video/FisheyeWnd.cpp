/*
 * Builds a small grid of checkable buttons, a row per way of mounting a fisheye camera and a
 * button per display mode. The mode code doubles as the button's id in one exclusive group, and
 * that group's checked button is the current mode. A click sends fisheyeSetSig and then
 * menuHideSig, while setFisheyeModeView moves the check mark without either signal, so a caller
 * can mirror a mode here without starting a loop.
 */
#include "Plimsa/FisheyeWnd.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace ZODUD {
namespace {
// Mode codes: installation in the upper bits, display in the low four (0 the plain picture). Labels: O the
// fisheye picture, P a panorama, 2P two half panoramas, +n that many views beside it.
struct Mode
{
    uint code;
    // Counted from the first button; the layout column is one higher, because column 0 holds the
    // name. Wall skips 2 and 5, so its P+3 stands in the same column as O+3.
    int column;
    const char* label;
};
struct Installation
{
    const char* name;
    // A shorter row leaves zeroed entries at its end, and their code 0 stops the constructor's
    // loop.
    Mode modes[7];
};
constexpr Installation kInstallations[] = {
    {QT_TRANSLATE_NOOP("ZODUD::FisheyeWnd", "Ceiling"),
     {{16, 0, "O"},
      {17, 1, "P+1"},
      {18, 2, "2P"},
      {19, 3, "O+3"},
      {20, 4, "O+4"},
      {22, 5, "P+6"},
      {24, 6, "O+8"}}},
    {QT_TRANSLATE_NOOP("ZODUD::FisheyeWnd", "Wall"),
     {{32, 0, "O"}, {33, 1, "P"}, {35, 3, "P+3"}, {36, 4, "P+4"}, {40, 6, "P+8"}}},
    {QT_TRANSLATE_NOOP("ZODUD::FisheyeWnd", "Desk"),
     {{48, 0, "O"},
      {49, 1, "P+1"},
      {50, 2, "2P"},
      {51, 3, "O+3"},
      {52, 4, "O+4"},
      {54, 5, "P+6"},
      {56, 6, "O+8"}}},
};
constexpr int kButtonWidth = 44;
constexpr int kButtonHeight = 26;
} // namespace

FisheyeWnd::FisheyeWnd(QWidget* parent) : QWidget(parent), m_modes(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("FisheyeWnd"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    int row = 0;
    for (const Installation& installation : kInstallations) {
        grid->addWidget(new QLabel(tr(installation.name), this), row, 0);
        for (const Mode& mode : installation.modes) {
            if (mode.code == 0)
                break;
            auto* button = new QToolButton(this);
            button->setText(QString::fromLatin1(mode.label));
            button->setCheckable(true);
            button->setFixedSize(kButtonWidth, kButtonHeight);
            button->setObjectName(QStringLiteral("fisheyeMode%1").arg(mode.code));
            m_modes->addButton(button, static_cast<int>(mode.code));
            grid->addWidget(button, row, mode.column + 1);
        }
        ++row;
    }
    m_modes->setExclusive(true);
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int mode) {
        emit fisheyeSetSig(static_cast<uint>(mode));
        emit menuHideSig();
    });
}

void FisheyeWnd::setWndFormat(int format)
{
    m_format = format;
    // a pop-up draws its own frame; in a menu the menu's frame is enough
    setAutoFillBackground(format == 1);
}

void FisheyeWnd::setFisheyeModeView(uint mode)
{
    if (QAbstractButton* button = m_modes->button(static_cast<int>(mode))) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = m_modes->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
        // moment it takes to show no mode at all.
        m_modes->setExclusive(false);
        checked->setChecked(false);
        m_modes->setExclusive(true);
    }
}

uint FisheyeWnd::fisheyeModeView() const
{
    const int id = m_modes->checkedId();
    // With nothing checked the group answers -1, which becomes 0 here.
    return id > 0 ? static_cast<uint>(id) : 0;
}

QWidget* FisheyeWnd::modeButton(uint mode) const
{
    return m_modes->button(static_cast<int>(mode));
}

} // namespace ZODUD
