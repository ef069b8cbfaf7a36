#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class EditCardModel;
class EditCardWindowController;

// The base of the editor's tab controllers: each reads the card afresh from the edit model every
// time, so it always shows the card as currently edited.
class EditCardTab : public QObject {
    Q_OBJECT
public:
    explicit EditCardTab(EditCardWindowController *controller);

    EditCardWindowController *controller() const { return m_controller; }
    std::shared_ptr<EditCardModel> model() const;

private:
    QPointer<EditCardWindowController> m_controller;
};
