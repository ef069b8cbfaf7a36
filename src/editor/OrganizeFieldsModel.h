#pragma once

#include <QString>
#include <memory>

class EditCardModel;

// What the organise-fields sheet shows and allows over the editor's edit model: one row per field
// (name and localised type), and which commands the selected row permits. Every command changes
// the edit model at once and answers the row to select afterwards. Main thread.
class OrganizeFieldsModel {
public:
    enum class Action { Add, Remove, Edit, Up, Down, Close };

    explicit OrganizeFieldsModel(std::shared_ptr<EditCardModel> model);

    int rowCount() const;
    QString nameAtRow(int row) const;
    QString typeAtRow(int row) const;
    // The localised name of the row's type.
    QString typeNameAtRow(int row) const;

    // Whether the action may run with that row selected (-1: none).
    bool validateAction(Action action, int selectedRow) const;
    // The row to select after the list changed: clamped to the last row; -1 stays none.
    int clampedRow(int row) const;

    int add(const QString &name, const QString &type);
    int remove(int row);
    int edit(int row, const QString &name, const QString &type);
    int moveUp(int row);
    int moveDown(int row);

    const std::shared_ptr<EditCardModel> &model() const { return m_model; }

private:
    std::shared_ptr<EditCardModel> m_model;
};
