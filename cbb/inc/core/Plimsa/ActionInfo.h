#pragma once

#include <QString>

// One action icon of a table or tree row: icon size, pictures, tool tip and the action number reported
// on a click (-1: the icon's position in the list).
struct ActionInfo {
    ActionInfo(int size, const QString& icon, const QString& tooltip, int action = -1,
               const QString& hoverIcon = QString(), const QString& pressedIcon = QString())
        : size(size), icon(icon), tooltip(tooltip), action(action), hoverIcon(hoverIcon), pressedIcon(pressedIcon)
    {
    }

    int size;
    QString icon;
    QString tooltip;
    int action;
    QString hoverIcon;
    QString pressedIcon;
};
