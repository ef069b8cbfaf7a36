#pragma once

#include <QString>
#include <optional>

// Who is signed in to a cloud account, as far as the provider tells; either member may be unknown.
struct CloudUserInfo {
    std::optional<QString> userName;
    std::optional<QString> userEmail;
};
