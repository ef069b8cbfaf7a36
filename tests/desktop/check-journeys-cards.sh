# The Card menu's commands, triggered in the real program on cards made by kstool: the window or
# picker each opens, what the list and the card view show after, and the card's state read back
# with kstool. Move needs a second database: it is covered where databases are switched, not here.
source "$(dirname "$0")/lib.sh"
password="correct horse"
mkdir -p "$data_dir" "$(dirname "$settings_ini")"
"$kstool" vault create --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null
printf 'hunter2\n' >"$HOME/secret.txt"
for title in "Web card" "Credit card"; do
  "$kstool" vault add-card --title "$title" --login "ann" --secret-file "$HOME/secret.txt" \
    --website "https://mail.example.com" --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null
done
start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "$password"
keys Return

# Selects a card of the list by its title, in the sidebar's label.
select_card() {
  focus "$(wait_role MainWindowController)"
  click "list item" "$1"
  click "list item" "$2"
}
clipboard_has() { for _ in $(seq 30); do clipboard | grep -q "$1" && return 0; sleep 0.1; done; false; }
# The list row and the card view's icon of the current card, as pictures.
icon_sums() {
  screen_sum "$(/usr/bin/python3 "$atspi" box "list item" "$1")"
  screen_sum "$(/usr/bin/python3 "$atspi" box "push button" card_icon_menu)"
}
# A sheet asks for the template's name; an alert confirms it was saved.
saves_template() {
  focus "$(wait_role EditTextSheetController)"
  type_text "$1"
  keys Return
  wait_role_gone EditTextSheetController
  answers ok_button
}
# The row of that name leaves the list.
leaves() {
  for _ in $(seq 20); do /usr/bin/python3 "$atspi" centre "list item" "$1" 0.5 >/dev/null || return 0; done
  false
}
# The database picker: the current database, then OK.
picks_database() {
  wait_role SelectDatabaseSheetController >/dev/null
  click "list item" main_database_name
  click "push button" ok_button
  wait_role_gone SelectDatabaseSheetController
}

select_card all_cards_label "Web card"
before=$(icon_sums "Web card")
#       command                        trigger                                    effect
journey "Card ▸ Edit Card"             "menu card_menu edit_card_command"         "role EditCardWindowController"
journey "Card ▸ Edit Card (Ctrl+E)"    "key ctrl+e"                               "role EditCardWindowController"
journey "Card ▸ Copy Card as Text"     "menu card_menu copy_card_as_text_command" "check clipboard_has 'Web card'"
journey "Card ▸ Print"                 "menu card_menu print_card_command"        "role QPrintDialog"
journey "Card ▸ Set Labels"            "menu card_menu set_labels_command"        "role SetLabelsViewController"
journey "Card ▸ Select Color (blue)"   "menu card_menu select_color_command"      "check picks SelectColorViewController 72 72"
journey "Card ▸ Select Symbol (heart)" "menu card_menu select_symbol_command"     "check picks SelectSymbolViewController 213 67"
after=$(icon_sums "Web card")
[ "$(sed -n 1p <<<"$before")" != "$(sed -n 1p <<<"$after")" ] || fail "the list row does not show the new symbol"
[ "$(sed -n 2p <<<"$before")" != "$(sed -n 2p <<<"$after")" ] || fail "the card view does not show the new symbol"
journey "Card ▸ Use Custom Icon"       "menu card_menu use_custom_icon_command"   "role QFileDialog"
journey "Card ▸ Use Website Icon"      "menu card_menu use_website_icon_command"  "check true # read back below"
journey "Card ▸ Export Card"           "menu card_menu export_cards_command"      "role ExportAsSheetController"
journey "Card ▸ Save as Template"      "menu card_menu save_as_template_command"  "check saves_template 'Web template'"
journey "Card ▸ Archive"               "menu card_menu archive_card_command"      "check answers ok_button"
select_card archived_label "Web card"
journey "Card ▸ Unarchive"             "menu card_menu unarchive_card_command"    "check leaves 'Web card'"
select_card all_cards_label "Credit card"
journey "Card ▸ Delete"                "menu card_menu delete_command"            "check answers delete_button"
select_card trash_label "Credit card"
journey "Card ▸ Restore"               "menu card_menu restore_card_command"      "check leaves 'Credit card'"
select_card all_cards_label "Credit card"
journey "Card ▸ Duplicate"             "menu card_menu duplicate_cards_command"   "check picks_database"

quit_kestrova
all=$("$kstool" vault list --all --data "$data_dir" --password-file "$(password_file "$password")") ||
  fail "kstool cannot open the database"
#           title             a line of its kstool show
expect_card "Web card"        $'symbol\theart'
expect_card "Web card"        $'color\t0xff4385f5'
expect_card "Web card"        $'website_icon\t1'
expect_card "Web card"        $'archived\tno'
expect_card "Web template"    $'template\tyes'
expect_card "Credit card"     $'deleted\tno'
[ "$(printf '%s\n' "$all" | grep -c $'\tCredit card\t')" -ge 2 ] || fail "Duplicate did not add a card: $all"
true
