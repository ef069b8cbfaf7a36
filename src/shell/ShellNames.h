#pragma once

#include <QtGlobal>

// Constants of the application shell.
namespace ShellNames {

// Auto-lock delay when the application locks as soon as it leaves the foreground.
inline constexpr qint32 lockOnLeavingDelaySeconds = 1;
// The least auto-lock delay while the user signs in to a cloud service in the browser.
inline constexpr qint32 cloudSignInLockDelaySeconds = 360;

} // namespace ShellNames
