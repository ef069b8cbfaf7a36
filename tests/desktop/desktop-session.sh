#!/usr/bin/env bash
# Runs a command inside a throw-away desktop: a private HOME and XDG folders, Xvfb, a private D-Bus
# session with an unlocked gnome-keyring, and openbox. Usage: desktop-session.sh COMMAND [ARGS...]
# The command finds the display in DISPLAY and the throw-away home in HOME.
set -euo pipefail

root=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-desktop.XXXXXX")
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share"
export XDG_CACHE_HOME="$root/home/.cache" XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The autofill server of the program under test never meets a real one.
export KST_AUTOFILL_PORT=$((20000 + RANDOM % 20000))

inner=$(cat <<'INNER'
set -euo pipefail
# The keyring's password arrives on standard input; the keyring is unlocked from the start.
eval "$(printf 'desktop-test\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
gnome-keyring-daemon --replace --daemonize >/dev/null 2>&1 </dev/null || true
exit $status
INNER
)
# Not exec: the trap above removes the throw-away root once the session ends.
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c "$inner" desktop "$@"
