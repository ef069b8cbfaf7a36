#pragma once

#include <QString>
#include <QWidget>
#include <optional>

// A card's symbol on a disc of its colour: the picture stands for the card wherever it has no
// custom or website icon, and every swatch of the symbol and colour pickers is one.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    explicit SymbolView(QWidget *parent = nullptr);

    QString color() const { return m_color; }
    QString symbol() const { return m_symbol; }
    void setColor(const QString &color);
    // A symbol with no picture ("empty") keeps the picture shown before.
    void setSymbol(const QString &symbol);
    // The rectangle the symbol is drawn in: the bounds inset by a tenth of the width.
    QRectF symbolRect() const;
    QString symbolFile() const { return m_symbolFile; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_color;
    QString m_symbol;
    std::optional<QColor> m_backgroundColor;
    QString m_symbolFile;
};
