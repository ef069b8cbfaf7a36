# The preferences open from the main window's shortcut on the first pane, titled by its toolbar
# item, centred over the main window; after closing, the shortcut opens a fresh window again.
source "$(dirname "$0")/lib.sh"
# The centre of a window on the screen, "x y".
centre() {
  xdotool getwindowgeometry "$1" |
    awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] } /Geometry/ { split($2, g, "x"); print int(x + g[1] / 2), int(y + g[2] / 2) }'
}
start_kestrova
create_database "correct horse"
main=$(wait_role MainWindowController)
for attempt in 1 2; do
  focus "$main"
  keys ctrl+comma
  preferences=$(wait_role PreferencesWindowController)
  shot "preferences-$attempt"
  xdotool getwindowname "$preferences" | grep -q databases_pane_label ||
    fail "preferences did not open on the first pane"
  read -r mx my <<<"$(centre "$main")"
  read -r px py <<<"$(centre "$preferences")"
  [ $(( (mx - px) * (mx - px) + (my - py) * (my - py) )) -le 1600 ] ||
    fail "preferences at $px,$py are not centred over the main window at $mx,$my"
  wmctrl -i -c "$preferences"
  for _ in $(seq 50); do has_role PreferencesWindowController || break; sleep 0.1; done
  has_role PreferencesWindowController && fail "preferences did not close"
done
kill -TERM "$kestrova_pid"
expect_exit_code 0 "SIGTERM exit code"
