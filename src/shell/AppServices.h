#pragma once

#include <memory>

class KeychainStore;

// The headless half of the composition root: every production service and seam that defaults to an
// inert stand-in until start-up installs it (the keychain store, the cloud drivers, the password
// audit's checks, the erase steps, the label list of the entry state, the auto-lock handler). The
// application, the developer tool and the tests call this one function, so the three cannot drift
// apart. The windows and presenters are installed by the interface on top of it. What only a desktop
// session has (its keychain, browser, file manager, website icons) DesktopServices adds, so that the
// developer tool links no graphical or D-Bus library.
class AppServices {
public:
    // keychain: the store for master passwords.
    static void install(std::shared_ptr<KeychainStore> keychain);

    // The long-lived models, in start-up order: the analytics switch, the database list (built from the Documents
    // folder), the password audits and strength, automatic backup.
    static void createModels();

    // Where the browser autofill service is started at start-up and stopped when quitting.
    static void startAutofillService();
    static void stopAutofillService();
};
