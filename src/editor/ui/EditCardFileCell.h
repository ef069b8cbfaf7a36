#pragma once

#include "editor/ui/EditCardAttachmentCell.h"
#include "foundation/XFile.h"

// A row of the files table: the file's name.
class EditCardFileCell : public EditCardAttachmentCell {
    Q_OBJECT
public:
    using EditCardAttachmentCell::EditCardAttachmentCell;

    const XFilePtr &file() const { return m_file; }
    void setFile(const XFilePtr &file);

private:
    XFilePtr m_file;
};
