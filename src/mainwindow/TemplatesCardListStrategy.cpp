/*
 * Refuses a fixed set of commands for templates and leaves every other one to commonRule(), so a
 * newly added CardCommand is offered here wherever the common rule allows it. The delete questions
 * have their own wording and are looked up at each call.
 */
#include "mainwindow/TemplatesCardListStrategy.h"

#include "platform/Strings.h"

const TemplatesCardListStrategy &TemplatesCardListStrategy::instance() {
    static const TemplatesCardListStrategy strategy;
    return strategy;
}

bool TemplatesCardListStrategy::validateAction(CardCommand command, const Selection &selection) const {
    switch (command) {
    case CardCommand::SaveCardAsTemplate:
    case CardCommand::ArchiveCard:
    case CardCommand::UnarchiveCard:
    case CardCommand::RestoreCard:
    case CardCommand::UseWebsiteIcon:
        return false;
    default:
        return commonRule(command, selection);
    }
}

QString TemplatesCardListStrategy::deleteCardQuery() const {
    return Strings::localized(QStringLiteral("delete_template_query"));
}

QString TemplatesCardListStrategy::deleteCardsQuery() const {
    return Strings::localized(QStringLiteral("delete_selected_templates_query"));
}
