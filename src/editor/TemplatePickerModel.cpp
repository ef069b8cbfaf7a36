/*
 * Lists the cards under the templates label in a chosen order and takes the user's pick. reset
 * builds the list from the current source and hands it compare, which ranks cards by the shared
 * RecentModel. A pick writes to that same record, so it affects how later comparisons turn out.
 */
#include "editor/TemplatePickerModel.h"

#include "editor/EditorNames.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/LabelListModel.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"
#include "storage/RecentModel.h"
#include "storage/StorageConstants.h"

TemplatePickerModel::TemplatePickerModel() {
    // The collator is set up before reset, because the list built there is given compare, which
    // uses it.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    reset();
}

void TemplatePickerModel::reset() {
    const std::shared_ptr<Model> model = DataSourceFactory::currentSource()->model();
    if (!model) {
        // Without a model the list is emptied, so templates of an earlier database do not stay on
        // show.
        m_templates = XCardList();
        return;
    }
    const MLabelPtr label = MLabelFactory::labelWithModel(*model, LabelId::templates);
    // The comparison captures this object, so it may be used only while the object lives at the
    // same address.
    m_templates = XCardList(*model, *label, [this](const XCard &a, const XCard &b) { return compare(a, b); });
}

int TemplatePickerModel::compare(const XCard &a, const XCard &b) const {
    if (a.itemId() == EditorTemplates::lastTemplateId)
        return 1;
    if (b.itemId() == EditorTemplates::lastTemplateId)
        return -1;
    RecentModel &recents = RecentModel::instance();
    const qint64 indexA = recents.indexOfCardId(a.itemId(), Storage::RecentType::templates);
    const qint64 indexB = recents.indexOfCardId(b.itemId(), Storage::RecentType::templates);
    const bool recentA = indexA != RecentModel::notFound, recentB = indexB != RecentModel::notFound;
    // Titles decide only when neither card is recent; a recent card goes before one that is not,
    // whatever their titles.
    if (!recentA && !recentB)
        return m_collator.compare(a.title(), b.title());
    if (!recentA)
        return 1;
    if (!recentB)
        return -1;
    // The greater index sorts first: 4 against 1 gives -1, which puts a before b.
    return indexA > indexB ? -1 : (indexA < indexB ? 1 : 0);
}

bool TemplatePickerModel::isRecent(const XCard &card) const {
    return RecentModel::instance().isRecentCardId(card.itemId(), Storage::RecentType::templates);
}

bool TemplatePickerModel::templateDidSelectAtRow(int row) {
    const XCardPtr card = row >= 0 ? m_templates.cardAtIndex(row) : nullptr;
    // A failed pick leaves m_templateId as it was, so an earlier choice survives.
    if (!card)
        return false;
    m_templateId = card->itemId();
    RecentModel::instance().addRecentCardId(m_templateId, Storage::RecentType::templates,
                                            Storage::RecentType::maxTemplates);
    return true;
}

void TemplatePickerModel::restoreTemplates() {
    LabelListModel::instance().restoreTemplates();
    reset();
}
