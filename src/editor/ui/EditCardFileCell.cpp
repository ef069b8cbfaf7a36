/*
 * Puts a file's name into its row, or an empty text for a null file.
 */
#include "editor/ui/EditCardFileCell.h"

#include <QLabel>

void EditCardFileCell::setFile(const XFilePtr &file) {
    m_file = file;
    contentView()->setText(file ? file->name() : QString());
}
