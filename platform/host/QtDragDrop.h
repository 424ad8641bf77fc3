#pragma once
// The desktop's drag loop for the window layer: a drag of the program's text
// runs as a Qt drag (copy or move) and ends with the effect the drop target
// chose; the drop targets of the program's own windows hear of Qt's drag
// events through the host widgets.
#include "platform/ui/OleDataSource.h"

class QMimeData;
class COleDataObject;

class CQtDragDrop : public IDragDropHost {
public:
    DROPEFFECT DoDragDrop(const COleDataSource& source, DROPEFFECT allowed) override;

    // The data of a Qt drag as the window layer reads it: CF_TEXT (UTF-8,
    // with its NUL) when the drag carries plain text, nothing else.
    static void ReadMimeData(const QMimeData* mime, COleDataObject& data);
};
