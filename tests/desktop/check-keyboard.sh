# The main window and the card editor by keyboard alone: Tab walks each window in the order of its
# layout and comes round again; a card is made, filled, saved, and its password copied with keys only.
source "$(dirname "$0")/lib.sh"
password="correct horse"
secret="s3cret-Pa55"

# Tabs once round the window from the focused control; prints each stop, one a line.
walk_round() {
  local start stop
  start=$(focused)
  printf '%s\n' "$start"
  for _ in $(seq 60); do
    keys Tab
    stop=$(focused)
    [ "$stop" = "$start" ] && return 0
    printf '%s\n' "$stop"
  done
  fail "Tab does not come round to '$start'"
}
# Fails unless the stops hold the expected ones in this order (others may lie between them).
expect_order() {
  local walk=$1 what=$2 line at=0 n
  shift 2
  for line in "$@"; do
    n=$(printf '%s\n' "$walk" | awk -v want="$line" -v after="$at" 'NR > after && $0 == want { print NR; exit }')
    [ -n "$n" ] || fail "$what: '$line' is not reached in order; the walk was:"$'\n'"$walk"
    at=$n
  done
}

start_kestrova
create_database "$password"
main=$(wait_role MainWindowController)
focus "$main"

# A new card from the keyboard: Alt+F opens the File menu on New Card, whose first item is the web
# account.
keys alt+f
keys Right Return
editor=$(wait_role EditCardWindowController)
focus "$editor"
[ "$(focused)" = $'text\ttitle_hint' ] || fail "the editor does not start in the title: $(focused)"
walk=$(walk_round)
shot editor-walk
expect_order "$walk" "editor Tab order" $'text\ttitle_hint' $'text\tlogin_field' $'push button\tinsert_logins_button' \
  $'push button\tdelete_command' $'password text\tpassword_field' $'push button\tshow_button' \
  $'push button\tgenerate_password_button' $'push button\tdelete_command' $'text\turl_field' \
  $'push button\tadd_field_button' $'page tab\tfields_tab' $'push button\tdiscard_changes_button' \
  $'push button\tsave_button' $'push button\tcard_icon_menu'
# Round again to the title, then fill in the card and save it from the Save button.
type_text "Example Mail"
tab_to "text" "login_field"
type_text "alice"
tab_to "password text" "password_field"
type_text "$secret"
tab_to "push button" "save_button"
keys space
wait_role_gone EditCardWindowController

# Return in the title saves a second card; Escape throws a third away.
focus "$main"
keys ctrl+shift+n
editor=$(wait_role EditCardWindowController)
focus "$editor"
type_text "Kept note"
keys Return
wait_role_gone EditCardWindowController
focus "$main"
keys ctrl+shift+n
editor=$(wait_role EditCardWindowController)
focus "$editor"
type_text "Dropped note"
keys Escape
wait_role_gone EditCardWindowController

# The main window: from the search field, Tab walks toolbar, sidebar, card list, card and buttons.
focus "$main"
keys ctrl+f
[ "$(focused)" = $'text\tsearch_text' ] || fail "Find does not reach the search field: $(focused)"
type_text "Example"
keys Tab
walk=$(walk_round)
shot main-walk
expect_order "$walk" "main window Tab order" $'push button\tM' $'list item\tExample Mail' \
  $'push button\tcard_icon_menu' $'check box\tstar_button' $'label\tlogin_field' $'label\tpassword_field' \
  $'push button\tshow_button' $'push button\tedit_button' $'push button\tset_labels_button' \
  $'push button\tshare_button' $'push button\tadd_button' $'list item\tall_cards_label' $'text\tsearch_text'

# Copy the password from the card by keyboard: Return on its value.
tab_to "label" "password_field"
keys Return
for _ in $(seq 30); do [ "$(clipboard)" = "$secret" ] && break; sleep 0.1; done
[ "$(clipboard)" = "$secret" ] || fail "the clipboard holds '$(clipboard)', not the card's password"

quit_kestrova
cards=$(list_cards "$password") || fail "kstool cannot open the database"
printf '%s\n' "$cards" | grep -q $'\tExample Mail\talice$' || fail "the keyboard card is not in the file: $cards"
printf '%s\n' "$cards" | grep -q $'\tKept note\t' || fail "Return did not save the note: $cards"
printf '%s\n' "$cards" | grep -q 'Dropped note' && fail "Escape saved the note: $cards"
true
