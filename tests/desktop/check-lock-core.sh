# After a lock the memory of the program holds neither the master password (UTF-8 or UTF-16) nor
# the password of a card that was shown: a core dump taken then gives nothing away. The database is
# made with kstool, opened from the lock window, a card's password shown, then Ctrl+L locks; the live
# process's writable memory (what a core dump holds) is searched. Unlocking again shows the card.
# Then the same with fast unlock on, whose password comes from the keyring through the program.
source "$(dirname "$0")/lib.sh"
# Under AddressSanitizer the sanitizer's allocator replaces the program's wiping one, and its
# terabytes of reserved shadow memory cannot be read page by page without faulting them all in: the
# lock and unlock journeys run there, the memory scan only on a plain build.
scan_memory=1
[ -z "${ASAN_OPTIONS:-}" ] || scan_memory=0
master="Lk7-Qorvane-Master-2m"
secret="Zr9-Vellum-CardSecret-4q"
printf '%s\n' "$secret" >"$HOME/secret.txt"
"$kstool" vault create --data "$data_dir" --password-file "$(password_file "$master")" >/dev/null ||
  fail "kstool cannot create the database"
"$kstool" vault add-card --title "Scan Mail" --login "alice" --secret-file "$HOME/secret.txt" \
  --website "https://mail.example" --data "$data_dir" --password-file "$(password_file "$master")" >/dev/null ||
  fail "kstool cannot add the card"
rm -f "$HOME/secret.txt" "$HOME/password.txt"

unlock() {
  local lock
  lock=$(wait_role LockWindowController)
  focus "$lock"
  type_text "$master"
  keys Return
  wait_role MainWindowController >/dev/null
}

# What a lock releases is released on the database's queue, after any save that was waiting, and
# the views let go when its update reaches them: a few seconds are allowed on a busy machine.
expect_clean_memory() {
  local scan
  [ "$scan_memory" = 1 ] || { echo "memory scan skipped under AddressSanitizer ($1)"; return 0; }
  for _ in $(seq 10); do
    scan=0
    /usr/bin/python3 "$(dirname "$0")/memscan.py" "$kestrova_pid" "$master" "$secret" >"$HOME/scan.txt" || scan=$?
    [ "$scan" != 2 ] ||
      fail "cannot read the program's memory (ptrace rights, kernel.yama.ptrace_scope): $(cat "$HOME/scan.txt")"
    [ "$scan" = 1 ] || break
    sleep 1
  done
  [ "$scan" = 0 ] || fail "$1: secrets left in memory (0 master, 1 card): $(cat "$HOME/scan.txt")"
}

start_kestrova
unlock
main=$(wait_role MainWindowController)
focus "$main"
click "list item" "Scan Mail*"
# The card view shows the password in clear, as a person reading it would.
click "push button" show_button
shot card-shown
keys ctrl+l
wait_role LockWindowController >/dev/null
alive
shot locked

expect_clean_memory after-lock

# The lock gave nothing up that an unlock cannot bring back.
unlock
focus "$(wait_role MainWindowController)"
click "list item" "Scan Mail*"
alive
quit_kestrova

# With fast unlock on, the master password is in the keyring (another process) and passes through
# the program at every fast unlock; after the next lock it is gone from the program again.
grep -q '^fast_unlock=' "$settings_ini" && sed -i 's/^fast_unlock=.*/fast_unlock=1/' "$settings_ini" ||
  sed -i 's/^\[General\]$/[General]\nfast_unlock=1/' "$settings_ini"
[ "$(setting fast_unlock)" = 1 ] || fail "fast_unlock not set: $(cat "$settings_ini")"
start_kestrova
unlock
focus "$(wait_role MainWindowController)"
keys ctrl+l
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "${master:0:4}"
focus "$(wait_role MainWindowController)"
click "list item" "Scan Mail*"
click "push button" show_button
keys ctrl+l
wait_role LockWindowController >/dev/null
alive
expect_clean_memory after-fast-unlock
kill -TERM "$kestrova_pid"
expect_exit_code 0 "exit code"
