#pragma once

class GroupTreeView;
class QString;

// Filters a group tree by text: trimmed, case-sensitive; a channel row is shown when its text holds the
// text, every other child row is hidden, and a group row is shown when its own text or one of its channels
// matched. An empty text shows every channel and the groups. Rows are only hidden: ticks stay.
void FilterGroupTree(GroupTreeView* tree, const QString& text);
