#pragma once

#include <QString>

class QListWidget;

namespace listbox {

// A list box's own prefix search: the index of the first entry whose text begins with text,
// letter case ignored, searching the whole list from its first entry; -1 when no entry does.
// An empty text begins no entry.
int findString(const QListWidget &list, const QString &text);

} // namespace listbox
