# Every add-menu item (File ▸ New Card and the toolbar's add button) and the other new-card
# commands, triggered in the real program: the editor of the expected kind with its fields, and the
# card it saves read back with kstool.
source "$(dirname "$0")/lib.sh"
password="correct horse"
start_kestrova
create_database "$password"

# The editor opens with these value fields (accessible names), takes a title and a first value,
# and saves on Ctrl+S.
edits() {
  local title=$1 field names
  shift
  focus "$(wait_role EditCardWindowController)"
  names=$(/usr/bin/python3 "$atspi" dump | awk -F '\t' '$1 == "text" || $1 == "password text" { print $2 }')
  for field in "$@"; do
    printf '%s\n' "$names" | grep -qx "$field" || { echo "the editor has no '$field' field: $names" >&2; return 1; }
  done
  type_text "$title"
  if [ $# -gt 0 ]; then
    keys Tab
    type_text "value of $title"
  fi
  keys ctrl+s
  wait_role_gone EditCardWindowController
}
# The toolbar's add button: its pop-up is not on the accessibility bus, so its first item is taken
# with the keys.
add_button_first_item() { keys Down Return; edits "$@"; }

#       command                            trigger                                             effect
journey "New Card ▸ Web Account"           "menu file_menu new_card_menu web_account_template" "check edits 'Web card' login_field password_field url_field"
journey "New Card ▸ Credit Card"           "menu file_menu new_card_menu credit_card_template" "check edits 'Credit card' number_field holder_field expires_field cvv_field"
journey "New Card ▸ One-Time Password"     "menu file_menu new_card_menu totp_template"        "check edits 'Code card' login_field one_time_password_field url_field"
journey "New Card ▸ ID or Passport"        "menu file_menu new_card_menu id_passport_template" "check edits 'Passport card' type_field document_number_field"
journey "New Card ▸ Secure Note"           "menu file_menu new_card_menu note_template"        "check edits 'Secure card'"
journey "New Card ▸ Other…"                "menu file_menu new_card_menu another_template"     "role SelectTemplateSheetController"
journey "New Card (Ctrl+N)"                "key ctrl+n"                                        "role SelectTemplateSheetController"
journey "Toolbar add button ▸ Web Account" "click 'push button' add_button"                    "check add_button_first_item 'Toolbar card' login_field"
journey "File ▸ New Note"                  "menu file_menu new_note_menu"                      "check edits 'Plain note'"
journey "File ▸ New Template"              "menu file_menu new_template_menu"                  "check edits 'My template'"

quit_kestrova
all=$("$kstool" vault list --all --data "$data_dir" --password-file "$(password_file "$password")") ||
  fail "kstool cannot open the database"
#           title             a line of its kstool show
expect_card "Web card"        $'field\tlogin_field\tlogin\tvalue of Web card'
expect_card "Credit card"     $'field\tnumber_field\tnumber\tvalue of Credit card'
expect_card "Code card"       $'field\tlogin_field\tlogin\tvalue of Code card'
expect_card "Passport card"   $'field\ttype_field\ttext\tvalue of Passport card'
expect_card "Secure card"     $'type\tnote'
expect_card "Toolbar card"    $'field\tlogin_field\tlogin\tvalue of Toolbar card'
expect_card "Plain note"      $'type\tnote'
expect_card "My template"     $'template\tyes'
