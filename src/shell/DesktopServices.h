#pragma once

// The production services of a desktop session on top of AppServices: the Secret Service keychain,
// the desktop's browser and file manager, and the website icons. They need the graphical and D-Bus
// libraries, which the headless developer tool must not load, so they stand apart from AppServices.
class DesktopServices {
public:
    // Installs AppServices with the desktop's keychain, then the desktop's own seams.
    static void install();
};
