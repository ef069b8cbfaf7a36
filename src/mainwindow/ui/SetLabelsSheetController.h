#pragma once

#include "foundation/XCard.h"
#include "widgets/SheetController.h"

#include <QList>
#include <memory>
#include <optional>

class Model;
class SetLabelsViewController;

// The card editor's labels sheet for one card, with the add-label button. After OK labelIds() are
// the checked labels; after Cancel none.
class SetLabelsSheetController : public SheetController {
    Q_OBJECT
public:
    SetLabelsSheetController(const XCardPtr &card, std::shared_ptr<Model> model, QObject *parent = nullptr);

    const std::optional<QList<qint32>> &labelIds() const { return m_labelIds; }
    SetLabelsViewController *controller() const { return m_controller; }

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    XCardPtr m_card;
    std::shared_ptr<Model> m_model;
    std::optional<QList<qint32>> m_labelIds;
    SetLabelsViewController *m_controller = nullptr;
};
