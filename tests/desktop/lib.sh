# Helpers of the desktop checks; sourced inside desktop-session.sh. Every wait is bounded.
kestrova=${KESTROVA_BINARY:?the kestrova binary}
kstool=${KESTROVA_KSTOOL:?the kstool binary}
shots=${KESTROVA_SCREENSHOTS:-}
export KESTROVA_LANGUAGE=${KESTROVA_LANGUAGE-keys}
settings_ini="$XDG_CONFIG_HOME/Kestrova/Kestrova.conf"
data_dir="$XDG_DATA_HOME/Kestrova"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits for the visible window of a role (LockWindowController, SetupWindowController,
# MainWindowController); prints its id.
wait_role() {
  local id w
  for _ in $(seq "${2:-200}"); do
    for w in $(xdotool search --onlyvisible --classname kestrova 2>/dev/null); do
      if xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "\"$1\""; then echo "$w"; return 0; fi
    done
    sleep 0.1
  done
  wmctrl -l >&2
  fail "no visible $1"
}

# Whether a visible window of the role exists now.
has_role() {
  local w
  for w in $(xdotool search --onlyvisible --classname kestrova 2>/dev/null); do
    xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "\"$1\"" && return 0
  done
  return 1
}

# The value of a key of the settings INI, empty when absent.
setting() { sed -n "s/^$1=//p" "$settings_ini" 2>/dev/null | head -1; }

# Waits for a window whose title matches; prints its id.
wait_window() {
  local id
  id=$(timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1) || true
  [ -n "$id" ] || { wmctrl -l >&2; fail "no window named '$1'"; }
  echo "$id"
}

# Waits until no visible window matches.
wait_no_window() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' is still there"
}

focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; sleep 0.3; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --clearmodifiers --delay 40 "$1"; sleep 0.3; }
shot() { [ -z "$shots" ] || { mkdir -p "$shots"; import -window root "$shots/$1.png"; }; }

start_kestrova() {
  "$kestrova" "$@" >"$HOME/kestrova.log" 2>&1 &
  kestrova_pid=$!
}

# Waits for the program to end and sets exit_code (not in a subshell: only this shell can wait).
wait_exit() {
  exit_code=
  for _ in $(seq "${1:-100}"); do
    if ! kill -0 "$kestrova_pid" 2>/dev/null; then
      exit_code=0
      wait "$kestrova_pid" || exit_code=$?
      return 0
    fi
    sleep 0.1
  done
  fail "kestrova did not end"
}

expect_exit_code() {
  wait_exit
  [ "$exit_code" = "$1" ] || fail "exit code $exit_code, expected $1 (${2:-})"
}

# Creates the main database through the setup window with the password.
create_database() {
  local setup
  setup=$(wait_role SetupWindowController)
  focus "$setup"
  shot setup
  keys space Return
  sleep 0.5
  type_text "$1"
  keys Tab
  type_text "$1"
  shot set-password
  keys Return
  sleep 0.5
  shot created
  keys Return
  wait_role MainWindowController >/dev/null
}

# A password file for kstool.
password_file() { printf '%s\n' "$1" >"$HOME/password.txt"; echo "$HOME/password.txt"; }

# The accessibility bridge, so that checks find controls where the layout put them.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
atspi="$(dirname "${BASH_SOURCE[0]}")/atspi.py"

# Clicks with the real pointer on the showing control of an accessibility role (e.g. "push button",
# "menu item" (menu-bar entries too), "list item") and accessible name; a name ending in '*' is a prefix.
# A row outside its list's visible part is scrolled to with the wheel first.
click() {
  local at status wheel
  for _ in $(seq 60); do
    status=0
    at=$(/usr/bin/python3 "$atspi" centre "$1" "$2" "${3:-15}") || status=$?
    [ "$status" = 3 ] || break
    set -- "$1" "$2" 2
    # "scroll X Y up|down": five wheel steps over the list.
    read -r _ x y direction <<<"$at"
    wheel=5; [ "$direction" = up ] && wheel=4
    xdotool mousemove "$x" "$y" click --repeat 5 "$wheel"
    sleep 0.2
  done
  [ "$status" = 0 ] || {
    /usr/bin/python3 "$atspi" dump >&2 || true
    shot "no-$1-$2"
    fail "no showing $1 '$2'"
  }
  # shellcheck disable=SC2086
  xdotool mousemove --sync $at sleep 0.2 click 1
  sleep 0.5
}

# Whether the program is still running (a crash ends it).
alive() { kill -0 "$kestrova_pid" 2>/dev/null || fail "kestrova ended: $(tail -5 "$HOME/kestrova.log")"; }

# Quits from the keyboard, answers the quit question, and expects a clean exit.
quit_kestrova() {
  focus "$(wait_role MainWindowController)"
  keys ctrl+q
  sleep 0.5
  keys Return
  expect_exit_code 0 "quit exit code"
}

# The user's cards of the main database as kstool lists them: id, title, login.
list_cards() { "$kstool" vault list --data "$data_dir" --password-file "$(password_file "$1")"; }
