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

# Gives the window the keyboard; a window a failed wait did not find ends the check.
focus() {
  [ -n "$1" ] || fail "no window to focus"
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
  sleep 0.3
}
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

# Clicks through a menu path of the main window with the pointer: menu-bar entry, submenus, item.
menu() {
  local item
  for item in "$@"; do click "menu item" "$item"; done
}

# Waits until no visible window of the role is left.
wait_role_gone() {
  for _ in $(seq "${2:-50}"); do
    has_role "$1" || return 0
    sleep 0.1
  done
  fail "the $1 window is still open"
}

# Closes the window of a role with Escape, as a keyboard user would, and waits until it has gone.
escape_role() {
  focus "$(wait_role "$1" 30)"
  keys Escape
  wait_role_gone "$1"
}

# The text on the clipboard.
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# A checksum of what the screen shows in a box "x y width height".
screen_sum() {
  local x y w h
  read -r x y w h <<<"$1"
  import -window root -crop "${w}x$h+$x+$y" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# Addresses the program opens in a browser (help, the video channel) land in a file instead.
fake_browser() {
  mkdir -p "$HOME/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened-urls"\n' "$HOME" >"$HOME/bin/xdg-open"
  chmod +x "$HOME/bin/xdg-open"
  export PATH="$HOME/bin:$PATH"
  opened_urls="$HOME/opened-urls"
}

# Waits until the file has at least that many lines.
wait_lines() {
  for _ in $(seq 50); do
    [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "${3:-$1 did not grow to $2 lines}"
}

# One card of the main database as kstool shows it: "key<TAB>value" lines, then its fields.
show_card() { "$kstool" vault show "$2" --data "$data_dir" --password-file "$(password_file "$1")"; }

# One row of a command table: triggers the command in the main window and checks its effect.
#   TRIGGER  "menu ENTRY... ITEM" (menu path by accessible names) | "click ROLE NAME" (a toolbar or
#            window control, with the pointer) | "key COMBO" (its shortcut)
#   EFFECT   "role ROLE" (a window or sheet of that class opens; Escape closes it) | "window ROLE" (the
#            same, closed by the window manager) | "check FUNCTION [ARGS]" (a function of the check)
journey() {
  local name=$1 trigger=$2 effect=$3 kind rest path
  focus "$(wait_role MainWindowController)"
  read -r kind _ <<<"$trigger"
  case "$kind" in
    menu) eval "path=(${trigger#menu })"; menu "${path[@]}" ;;
    click) eval "click ${trigger#click }" ;;
    key) keys "${trigger#key }" ;;
    *) fail "unknown trigger '$trigger'" ;;
  esac
  read -r kind rest <<<"$effect"
  case "$kind" in
    role | window)
      for _ in $(seq 60); do has_role "$rest" && break; sleep 0.1; done
      has_role "$rest" || { shot "journey-failed"; wmctrl -l >&2; fail "$name ($trigger) opened no $rest"; }
      shot "journey-$rest"
      if [ "$kind" = role ]; then escape_role "$rest"; else wmctrl -i -c "$(wait_role "$rest")"; wait_role_gone "$rest"; fi
      ;;
    check) eval "$rest" || fail "$name ($trigger) did not have its effect ($rest)" ;;
    *) fail "unknown effect '$effect'" ;;
  esac
  alive
  echo "ok: $name"
}

# The control holding the keyboard focus, "role<TAB>name".
focused() { /usr/bin/python3 "$atspi" focused 2>/dev/null || echo "nothing"; }
# Tab (or Shift+Tab, or another key) until the focus is on that control; fails after a full round.
tab_to() {
  local key=${3:-Tab}
  for _ in $(seq 40); do
    [ "$(focused)" = "$1"$'\t'"$2" ] && return 0
    keys "$key"
  done
  fail "Tab never reaches $1 '$2'"
}

# An alert asks; its button of that name answers it.
answers() {
  wait_role CustomAlert >/dev/null
  click "push button" "$1"
  wait_role_gone CustomAlert
}

# After `all=$(kstool vault list --all ...)`: fails unless a card of the title shows the line in
# its kstool show.
expect_card() {
  local id shown=
  for id in $(printf '%s\n' "$all" | awk -F '\t' -v t="$1" '$2 == t { print $1 }'); do
    shown=$(show_card "$password" "$id")
    printf '%s\n' "$shown" | grep -qxF -- "$2" && return 0
  done
  fail "'$1' has no line '$2': ${shown:-no such card}"
}

# A picker popover opens; a click on a swatch at that place in it closes it. Popovers are not on
# the accessibility bus, so the swatch is found by its place in the grid: 44 points apart, the first
# one's centre at 28,28 (colours) or 37,67 (symbols, under the group's name).
picks() {
  local popover x y
  popover=$(wait_role "$1" 50) || return 1
  read -r x y <<<"$(xdotool getwindowgeometry "$popover" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')"
  xdotool mousemove --sync $((x + $2)) $((y + $3)) sleep 0.2 click 1
  wait_role_gone "$1"
}

# Effects the journey checks wait for (each a bounded wait; "$password" unlocks).
urls_opened() { [ "$(wc -l <"$opened_urls" 2>/dev/null || echo 0)" -ge "$1" ]; }
opens_url() { wait_lines "$opened_urls" "$1" && tail -1 "$opened_urls" | grep -q "$2"; }
search_focused() { /usr/bin/python3 "$atspi" focused | grep -qx $'text\tsearch_text'; }
above_all_is() { for _ in $(seq 30); do [ "$(setting above_all)" = "$1" ] && return 0; sleep 0.1; done; false; }
# The lock window replaces the main window; the password brings it back.
locks() {
  local lock
  lock=$(wait_role LockWindowController) || return 1
  has_role MainWindowController && return 1
  focus "$lock"
  type_text "$password"
  keys Return
  wait_role MainWindowController >/dev/null
}
# The generator's password, taken with Return, lands on the clipboard.
generates() {
  local sheet
  sheet=$(wait_role GeneratePasswordSheetController) || return 1
  focus "$sheet"
  keys Return
  wait_role_gone GeneratePasswordSheetController
  for _ in $(seq 30); do [ -n "$(clipboard)" ] && return 0; sleep 0.1; done
  false
}
