#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;

// The colour picker: one swatch per card colour, each showing the given symbol on that colour,
// with Reset (no colour: back to the default) and Cancel. It never closes itself; the opener
// closes its popover in the callbacks.
class SelectColorViewController : public QWidget {
    Q_OBJECT
public:
    explicit SelectColorViewController(QWidget *parent = nullptr);

    void setColor(const QString &color) { m_color = color; }
    void setSymbol(const QString &symbol);
    // A colour name, or none for Reset.
    std::function<void(const std::optional<QString> &color)> didSelectColor;
    std::function<void()> didCancel;

private:
    void populate();

    QString m_color;
    QString m_symbol;
    QGridLayout *m_grid;
};
