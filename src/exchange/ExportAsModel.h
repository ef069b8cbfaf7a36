#pragma once

#include <QString>

// The choice of the export format sheet: nothing chosen at first, then XML, text or CSV by row.
class ExportAsModel {
public:
    enum Row { Xml = 0, Txt = 1, Csv = 2 };

    qsizetype selectedIndex() const { return m_selectedIndex; }
    // Rows outside 0 to 2 choose nothing.
    void setSelectedIndex(qsizetype index) { m_selectedIndex = index >= Xml && index <= Csv ? index : -1; }
    // "xml", "txt" or "csv"; empty while nothing is chosen.
    QString ext() const;
    bool isExportEnabled() const { return m_selectedIndex != -1; }
    // Text and CSV hold passwords in the clear: the user confirms them first.
    bool needsConfirmation() const { return m_selectedIndex == Txt || m_selectedIndex == Csv; }

private:
    qsizetype m_selectedIndex = -1;
};
