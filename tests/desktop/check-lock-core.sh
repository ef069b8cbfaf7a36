# After a lock the memory of the program holds neither the master password (UTF-8 or UTF-16) nor
# the password of a card that was shown: a core dump taken then gives nothing away. The database is
# made with kstool, opened from the lock window, a card's password shown, then Ctrl+L locks; the live
# process's writable memory (what a core dump holds) is searched. Unlocking again shows the card.
source "$(dirname "$0")/lib.sh"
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

start_kestrova
unlock
main=$(wait_role MainWindowController)
focus "$main"
click "list item" "Scan Mail*"
# The card view shows the password in clear, as a person reading it would.
click "push button" "◉"
shot card-shown
keys ctrl+l
wait_role LockWindowController >/dev/null
# What a lock releases is released on the database's queue, after any save that was waiting.
sleep 2
alive
shot locked

scan=0
/usr/bin/python3 "$(dirname "$0")/memscan.py" "$kestrova_pid" "$master" "$secret" >"$HOME/scan.txt" || scan=$?
[ "$scan" != 2 ] || fail "cannot read the program's memory (ptrace rights): $(cat "$HOME/scan.txt")"
[ "$scan" = 0 ] || fail "secrets left in memory after the lock (0 master, 1 card): $(cat "$HOME/scan.txt")"

# The lock gave nothing up that an unlock cannot bring back.
unlock
focus "$(wait_role MainWindowController)"
click "list item" "Scan Mail*"
alive
quit_kestrova
