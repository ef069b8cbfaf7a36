#pragma once

// The long-lived services of the running program, started and stopped by the application's
// lifecycle. What they are wired to is the composition root's business.
class AppServices {
public:
    // The long-lived models, in start-up order: the analytics switch, the database list (built from
    // the Documents folder), the password audits and strength, automatic backup.
    static void createModels();

    // Where the browser autofill service is started at start-up and stopped when quitting.
    static void startAutofillService();
    static void stopAutofillService();
};
