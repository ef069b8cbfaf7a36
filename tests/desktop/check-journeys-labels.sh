# The Edit ▸ Label commands and Card ▸ Merge, triggered in the real program on a database with cards
# made by kstool: the sheet, picker or question each opens and what the sidebar and list show after.
source "$(dirname "$0")/lib.sh"
password="correct horse"
mkdir -p "$data_dir" "$(dirname "$settings_ini")"
"$kstool" vault create --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null
printf 'hunter2\n' >"$HOME/secret.txt"
for title in "Mail" "Bank" "Shop"; do
  "$kstool" vault add-card --title "$title" --login "ann" --secret-file "$HOME/secret.txt" \
    --website "https://$title.example.com" --data "$data_dir" --password-file "$(password_file "$password")" >/dev/null
done
start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "$password"
keys Return
focus "$(wait_role MainWindowController)"

# Whether a row of that name shows now (a card row of the list or a sidebar row).
shows() { /usr/bin/python3 "$atspi" centre "list item" "$1" 2 >/dev/null; }
gone() { for _ in $(seq 30); do shows "$1" || return 0; sleep 0.1; done; false; }
# A sheet asks for the new name, prefilled with the old one.
renames() {
  focus "$(wait_role EditTextSheetController)"
  keys ctrl+a
  type_text "$1"
  keys Return
  wait_role_gone EditTextSheetController
  shows "$1"
}
# The sidebar row moves up among the labels.
row_y() { /usr/bin/python3 "$atspi" box "list item" "$1" | cut -d' ' -f2; }
moves_up() { local y; for _ in $(seq 30); do y=$(row_y "$1"); [ "$y" -lt "$2" ] && return 0; sleep 0.1; done; false; }
# A question first; its button of that name goes on and the row goes away.
asks_and_removes() {
  wait_role CustomAlert >/dev/null
  click "push button" "$1"
  wait_role_gone CustomAlert
  gone "$2"
}

focus "$(wait_role MainWindowController)"
click "list item" Personal
#       command                            trigger                                            effect
journey "Edit ▸ Label ▸ Rename"            "menu edit_menu label_menu rename_label_menu"      "check renames Family"
journey "Edit ▸ Label ▸ Color"             "menu edit_menu label_menu label_color_menu"       "check picks SelectColorViewController 72 72"
click "list item" "Web Accounts"
web_y=$(row_y "Web Accounts")
journey "Edit ▸ Label ▸ Pin to Top"        "menu edit_menu label_menu pin_to_top_menu"        "check moves_up 'Web Accounts' $web_y"
# A label with cards exports them, after the master password.
click "list item" all_cards_label
journey "Edit ▸ Label ▸ Export"            "menu edit_menu label_menu export_label_menu"      "role EnterPasswordSheetController"
click "list item" Family
journey "Edit ▸ Label ▸ Delete"            "menu edit_menu label_menu delete_label_menu"      "check asks_and_removes delete_button Family"

# Recent holds the cards looked at; clearing it empties the list.
click "list item" all_cards_label
click "list item" Mail
click "list item" recent_label
shows Mail || fail "Recent does not hold the card just looked at"
journey "Edit ▸ Label ▸ Clear Recent"      "menu edit_menu label_menu clear_recent_menu"      "check gone Mail"

# Trash: a deleted card, then Empty Trash asks and removes it.
click "list item" all_cards_label
click "list item" Shop
journey "Card ▸ Delete"                    "menu card_menu delete_command"                    "check asks_and_removes delete_button Shop"
click "list item" trash_label
shows Shop || fail "the deleted card is not in the trash"
journey "Edit ▸ Label ▸ Empty Trash"       "menu edit_menu label_menu empty_trash_menu"       "check asks_and_removes ok_button Shop"

click "list item" templates_label
journey "Edit ▸ Label ▸ Restore Templates" "menu edit_menu label_menu restore_templates_menu" "check answers cancel_button"

# Two cards selected: Merge asks first.
click "list item" all_cards_label
click "list item" Bank
keys shift+Down
journey "Card ▸ Merge"                     "menu card_menu merge_cards_command"               "check answers cancel_button"

quit_kestrova
