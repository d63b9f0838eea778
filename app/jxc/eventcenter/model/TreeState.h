#pragma once

#include <functional>

class VMSTreeView;

// What the operator made of a tree of records (ticked items, open rows, the current row) kept across a
// rebuild of its rows: each is found again afterwards by its top row's kind and id and its own. A group or
// device modified elsewhere comes back built anew, and a tick lost there would silently narrow what the
// page acts on.
void KeepTreeState(VMSTreeView* tree, const std::function<void()>& rebuild);
