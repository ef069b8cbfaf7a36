/*
 * Handles a quit request in a fixed order: the one-time question, stopping autofill, then the
 * service's termination, whose result picks the reply.
 */
#include "shell/QuitSequence.h"

#include "foundation/SettingsModel.h"
#include "storage/DatabaseService.h"

QuitSequence::Reply QuitSequence::shouldTerminate(DatabaseService &service, const Hooks &hooks) {
    if (service.isTerminating())
        return Reply::TerminateNow;
    SettingsModel &settings = SettingsModel::instance();
    if (hooks.interactive && settings.shouldWarnAppExit() && hooks.mainDatabaseExists && hooks.mainDatabaseExists()) {
        // Cleared before asking: the question comes at most once per installation.
        settings.setShouldWarnAppExit(false);
        // A missing confirmExit hook counts as a refusal. As the flag is already cleared, the next
        // request goes on without asking.
        if (!hooks.confirmExit || !hooks.confirmExit())
            return Reply::TerminateCancel;
    }
    if (hooks.stopAutofillService)
        hooks.stopAutofillService();
    if (service.terminate())
        return Reply::TerminateNow;
    if (hooks.hideApplication)
        hooks.hideApplication();
    return Reply::TerminateCancel;
}
