# A new card from the keyboard: Ctrl+N asks for the kind of card, the web account's editor takes a
# title, a login and a password, and Ctrl+S saves it into the database file.
source "$(dirname "$0")/lib.sh"
password="correct horse"
start_kestrova
create_database "$password"
main=$(wait_role MainWindowController)
focus "$main"
keys ctrl+n
sleep 0.5
shot template-picker
# The templates are sorted by name; the web login is the last.
keys End Return
editor=$(wait_role EditCardWindowController)
focus "$editor"
shot editor
type_text "Example Mail"
keys Tab
type_text "alice"
keys Tab
type_text "s3cret-Pa55"
shot editor-filled
keys ctrl+s
for _ in $(seq 50); do has_role EditCardWindowController || break; sleep 0.1; done
has_role EditCardWindowController && fail "the editor did not close on save"
focus "$main"
shot card-saved
keys ctrl+q
sleep 0.5
keys Return
expect_exit_code 0 "quit exit code"
cards=$("$kstool" vault list --data "$data_dir" --password-file "$(password_file "$password")") ||
  fail "kstool cannot open the database"
printf '%s\n' "$cards" | grep -q $'\tExample Mail\talice$' || fail "the new card is not in the file: $cards"
