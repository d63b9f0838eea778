/*
 * Builds the panel menu without entries and without a request function.
 */
#include "cell/panel/CellPanelMenu.h"

CellPanelMenu::CellPanelMenu(QWidget* parent) : QMenu(parent) {}

CellPanelMenu::~CellPanelMenu() = default;
