#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CardListModel;
class EditCardModel;
class LabelListModel;
class LocalModel;
class Model;

// The card editor's logic without its widgets: the window title, which commands apply, what the
// end of a field's editing changes, and what closing does (one save, the card recorded as recent
// and, when new, made visible and selected). Main thread.
class EditCardPresenter {
public:
    // Names the brand symbol of a card number; none when the number names no brand. Installed by

    explicit EditCardPresenter(std::shared_ptr<EditCardModel> model);
    EditCardPresenter(std::shared_ptr<EditCardModel> model, std::shared_ptr<CardListModel> cardListModel,
                      std::shared_ptr<LabelListModel> labelListModel);

    const std::shared_ptr<EditCardModel> &model() const { return m_model; }
    const std::shared_ptr<LocalModel> &databaseModel() const;
    // The edited card's id; 0 before a new card is saved.
    qint32 cardId() const;
    QString title() const;
    void setTitle(const QString &title);

    // The key of the window's title; empty for a new card of a type without one.
    QString windowTitleKey() const;
    bool isNote() const;
    bool canUseWebsiteIcon() const;
    bool canSaveAsTemplate() const;

    struct EditingEnd {
        bool titleChanged = false;
        bool symbolChanged = false;
    };
    // The rules that follow the end of editing the field at that index: a website fills an empty
    // title with its registrable domain; a card number picks the brand's symbol while the card
    // still shows the default credit-card symbol.
    EditingEnd fieldEditingDidEnd(int index);

    bool isDiscardChanges() const { return m_isDiscardChanges; }
    void discardChanges() { m_isDiscardChanges = true; }
    // The closing of the window: unless discarded, saves once and answers whether a new card was
    // stored (the caller then asks for a rating later). A second call does nothing.
    bool windowWillClose();

    static inline const QString defaultCreditCardSymbol = QStringLiteral("credit_card");

private:
    std::shared_ptr<EditCardModel> m_model;
    std::shared_ptr<CardListModel> m_cardListModel;
    std::shared_ptr<LabelListModel> m_labelListModel;
    bool m_isDiscardChanges = false;
};
