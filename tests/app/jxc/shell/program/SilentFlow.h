#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The silent-device round (option silentflow=1): once the live page lists the stored channels online the flow
// logs "silentflow online" and waits for the data folder's file "silent-now" (the bench has made the devices
// accept connections and answer nothing by then). Then, page by page, it opens the page from its control
// panel button, double-clicks the first channel of every tree, clicks the action icons of the first row of
// every table, shows the live windows' tool bars, and presses every visible button of the page at the place
// it is painted, while dialogs that open are cancelled and questions about deleting are answered no. A
// clock on the GUI thread keeps the longest time between two of its ticks over each page:
// "silentflow page=<name> shown=0|1 gap=<ms> ticks=<n> pressed=<n>", then "silentflow done".
void RunSilentFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done);
