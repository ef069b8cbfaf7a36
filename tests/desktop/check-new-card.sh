# A new card from the add menu (File ▸ New Card holds the same items as the toolbar's add button,
# whose pop-up the accessibility bus does not list) clicked with the pointer: Web Account opens the
# editor on the seed's web-account template (login, password and website fields), which takes a
# title, a login and a password; Ctrl+S saves it into the database file.
source "$(dirname "$0")/lib.sh"
password="correct horse"
start_kestrova
create_database "$password"
main=$(wait_role MainWindowController)
focus "$main"
click "menu item" file_menu
click "menu item" new_card_menu
shot add-menu
click "menu item" web_account_template
editor=$(wait_role EditCardWindowController)
focus "$editor"
shot editor
labels=$(/usr/bin/python3 "$atspi" texts label '*')
for field in login_field password_field url_field; do
  printf '%s\n' "$labels" | grep -qx "$field" || fail "the editor has no '$field' field: $labels"
done
type_text "Example Mail"
keys Tab
type_text "alice"
keys Tab
type_text "s3cret-Pa55"
shot editor-filled
keys ctrl+s
for _ in $(seq 50); do has_role EditCardWindowController || break; sleep 0.1; done
has_role EditCardWindowController && fail "the editor did not close on save"
quit_kestrova
cards=$(list_cards "$password") || fail "kstool cannot open the database"
printf '%s\n' "$cards" | grep -q $'\tExample Mail\talice$' || fail "the new card is not in the file: $cards"
