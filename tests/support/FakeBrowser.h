#pragma once

#include <QUrl>
#include <memory>

// Stands in for the user's web browser in sign-in tests: loads the address and follows its
// redirects (the fake authorization server's answer to the loopback listener), on the main loop.
class FakeBrowser {
public:
    // Installs itself as the sign-in's browser; the destructor puts the default back.
    FakeBrowser();
    ~FakeBrowser();

    // The address the sign-in opened, and the status of the last page it reached (0 before).
    QUrl openedUrl() const;
    int lastStatus() const;

private:
    struct State;
    std::shared_ptr<State> m_d;
};
