#pragma once

#include "mainwindow/DatabaseIconModel.h"

#include <QWidget>
#include <optional>

class MDatabase;

// A database as a rounded tile of its colour with the first letter of its name and its cloud's
// logo, in the databases pane, the database pickers and above the card list. Found by the object
// name "databaseIcon".
class DatabaseIcon : public QWidget {
    Q_OBJECT
public:
    explicit DatabaseIcon(QWidget *parent = nullptr);

    void setDatabase(const MDatabase &database);
    void setModel(const DatabaseIconModel &model);
    const std::optional<DatabaseIconModel> &model() const { return m_model; }

    QSize sizeHint() const override { return {36, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<DatabaseIconModel> m_model;
};
