# Fast unlock takes the first four characters when switched on; a second launch brings the running
# program forward and ends with exit code 0. The master password reaches the keyring only while fast
# unlock is on, so it is on (fast_unlock 1: the first four characters) before the database is made.
source "$(dirname "$0")/lib.sh"
password="correct horse"
mkdir -p "$(dirname "$settings_ini")"
printf '[General]\nfast_unlock=1\n' >"$settings_ini"
start_kestrova
create_database "$password"
first_pid=$kestrova_pid

# A second launch hands over and ends; the first shows its window again.
main=$(wait_role MainWindowController)
xdotool windowminimize --sync "$main" || true
"$kestrova" >"$HOME/second.log" 2>&1 || fail "second launch exit code"
wait_role MainWindowController >/dev/null
kill -0 "$first_pid" || fail "the first instance ended"

kill -TERM "$first_pid"
kestrova_pid=$first_pid
wait_exit
[ "$(setting fast_unlock)" = 1 ] || fail "fast_unlock not kept: $(cat "$settings_ini")"
start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
shot fast-unlock
type_text "${password:0:4}"
wait_role MainWindowController >/dev/null
kill -TERM "$kestrova_pid"
expect_exit_code 0 "exit code"
