/*
 * Walks the rows in order and returns the first row whose text starts with the given text.
 */
#include "ListBoxSearch.h"

#include <QListWidget>

namespace listbox {

int findString(const QListWidget &list, const QString &text)
{
    if (text.isEmpty())
        return -1;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace listbox
