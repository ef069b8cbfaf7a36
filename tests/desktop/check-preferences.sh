# The preferences open from the main window's shortcut on the first pane, titled by its toolbar
# item; after closing, the shortcut opens a fresh window again.
source "$(dirname "$0")/lib.sh"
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
  wmctrl -i -c "$preferences"
  for _ in $(seq 50); do has_role PreferencesWindowController || break; sleep 0.1; done
  has_role PreferencesWindowController && fail "preferences did not close"
done
kill -TERM "$kestrova_pid"
expect_exit_code 0 "SIGTERM exit code"
