# Setup creates a database that kstool opens with the same password and stores the set-up plan;
# the next start shows the lock window, a wrong password is counted and the right one unlocks.
source "$(dirname "$0")/lib.sh"
password="correct horse"
start_kestrova
create_database "$password"
"$kstool" vault list --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null ||
  fail "kstool cannot open the new database"
[ "$(setting setup_tasks_to_do | tr ',' '\n' | grep -c _task)" = 7 ] || fail "set-up plan not stored"

# The first quit asks once; Yes (the default) quits.
main=$(wait_role MainWindowController)
focus "$main"
keys ctrl+q
sleep 0.5
shot quit-question
keys Return
expect_exit_code 0 "quit exit code"
[ "$(setting warn_app_exit)" = false ] || fail "the quit question was not cleared"

start_kestrova
lock=$(wait_role LockWindowController)
has_role SetupWindowController && fail "setup shown with a database"
focus "$lock"
shot lock
type_text "wrong"
keys Return
sleep 0.5
shot wrong-password
[ "$(setting wrong_password_attempts)" = 1 ] || fail "wrong password not counted"
keys Return
focus "$lock"
type_text "$password"
keys Return
main=$(wait_role MainWindowController)
shot unlocked
[ "$(setting wrong_password_attempts)" = 0 ] || fail "unlocking did not reset the count"
xdotool getwindowname "$main" | grep -q main_database_name || fail "main window title"
# Closing the last window keeps a program with a database running.
wmctrl -i -c "$main"
sleep 1
kill -0 "$kestrova_pid" || fail "closing the main window quit"
kill -TERM "$kestrova_pid"
expect_exit_code 0 "SIGTERM exit code"
