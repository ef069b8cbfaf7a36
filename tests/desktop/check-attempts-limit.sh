# Wrong passwords past the user's limit erase everything and quit; with no limit they are only
# counted, and the third offers to delete.
source "$(dirname "$0")/lib.sh"
password="correct horse"
mkdir -p "$data_dir" "$(dirname "$settings_ini")"
"$kstool" vault create --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null

start_kestrova
lock=$(wait_role LockWindowController)
for attempt in 1 2 3; do
  focus "$lock"
  type_text "wrong $attempt"
  keys Return
  sleep 0.5
  [ "$attempt" = 3 ] && shot third-wrong-password
  keys Return # OK: the plain error, and from the third on not the delete offer
done
[ "$(setting wrong_password_attempts)" = 3 ] || fail "attempts not counted"
[ -e "$data_dir/Kestrova.db" ] || fail "erased without a limit"
kill -TERM "$kestrova_pid"
wait_exit

printf 'password_attempts=1\n' >>"$settings_ini"
start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "wrong again"
keys Return
expect_exit_code 0 "exit code after erasing"
[ ! -e "$data_dir/Kestrova.db" ] || fail "the database survived the limit"
