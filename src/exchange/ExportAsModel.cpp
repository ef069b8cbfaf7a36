/*
 * Maps the chosen row to an extension that ExportCardsTask accepts, and no choice to an empty
 * string.
 */
#include "exchange/ExportAsModel.h"

#include "exchange/ExportCardsTask.h"

QString ExportAsModel::ext() const {
    switch (m_selectedIndex) {
    case Xml:
        return ExportCardsTask::xmlExt;
    case Txt:
        return ExportCardsTask::txtExt;
    case Csv:
        return ExportCardsTask::csvExt;
    default:
        return QString();
    }
}
