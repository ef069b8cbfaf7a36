#pragma once

#include "foundation/XCard.h"
#include "foundation/XCardBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CardListModel;
class LocalModel;
class LabelListModel;

// One edit of one card for the card editor: every change goes at once to a private working copy,
// and the end saves the copy in one transaction or lets it go. The time of the edit's first change
// stamps the history of every field value changed in it. Main thread; not observable.
class EditCardModel {
public:
    // The editor's database, and the list models whose current card and label it starts from.
    explicit EditCardModel(std::shared_ptr<LocalModel> databaseModel);
    EditCardModel(std::shared_ptr<LocalModel> databaseModel, std::shared_ptr<CardListModel> cardListModel,
                  std::shared_ptr<LabelListModel> labelListModel);

    // Starting an edit.
    bool editCurrentCard();
    void editNewCardFromTemplate(qint32 templateId);
    void editNewNote();
    void editNewTemplate();
    // The current user label joins the copy's labels; under favourites the copy gets the star.
    void addCurrentLabel();

    // Reading.
    XCardPtr card();
    bool isNewCard() const;
    bool isModified() const { return m_modificationTime != 0; }
    const std::shared_ptr<LocalModel> &databaseModel() const { return m_databaseModel; }
    const XCardBuilder &builder() const { return m_builder; }
    qint64 modificationTime() const { return m_modificationTime; }

    // Changing. Each marks the edit modified only when it applies.
    void setTitle(const QString &title);
    void setDefaultSymbol(const QString &symbol);
    void setSymbol(const QString &symbol);
    void setColor(const QString &color);
    void setNotes(const QString &notes);
    void setAutofill(bool autofill);
    void setUseWebsiteIcon();
    void setCustomIcon(const QByteArray &icon);
    void setLabels(const QList<qint32> &labelIds);
    void setFieldAtIndex(int index, const QString &value);
    void setFieldNameAtIndex(int index, const QString &name);
    void setFieldTypeAtIndex(int index, const QString &type);
    void setFieldAutofillAtIndex(int index, const QString &autofill);
    int addFieldWithName(const QString &name, const QString &value, const QString &type);
    void deleteFieldAtIndex(int index);
    void moveFieldFromIndex(int fromIndex, int toIndex);
    int addImage(const QByteArray &data);
    void deleteImageAtIndex(int index);
    int addFileWithName(const QString &name, const QByteArray &data);
    void deleteFileAtIndex(int index);

    // Ending. The copy's id; a modified copy is saved first (a new card gets its fresh id).
    qint32 saveCard();
    // A new template made from the copy; the copy itself is not saved.
    qint32 saveCardAsTemplateWithTitle(const QString &title);

private:
    void setModified();
    void startEdit(XCardBuilder builder);
    XFieldPtr fieldAtIndex(int index);

    std::shared_ptr<LocalModel> m_databaseModel;
    std::shared_ptr<CardListModel> m_cardListModel;
    std::shared_ptr<LabelListModel> m_labelListModel;
    XCardPtr m_card;
    XCardBuilder m_builder;
    qint64 m_modificationTime = 0;
};
