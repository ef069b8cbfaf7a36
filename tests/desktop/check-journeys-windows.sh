# The File, Edit, View and Database menus' commands that open a window, a sheet or an alert, or change
# a setting, triggered in the real program on an unlocked database: the window of the expected class
# (its role), the setting, the lock. Tools, Help and the toolbar are in check-journeys-tools.sh, the
# add menu and the Card menu in check-journeys-cards.sh, the Label menu in check-journeys-labels.sh.
source "$(dirname "$0")/lib.sh"
password="correct horse"
fake_browser
# The video channel item shows only with an address to open.
mkdir -p "$(dirname "$settings_ini")"
printf '[General]\nvideo_channel_url=https://video.example.com/kestrova\n' >"$settings_ini"
start_kestrova
create_database "$password"

# The setup plan's edge strip shows its tasks.
plan_shows() {
  for _ in $(seq 30); do
    /usr/bin/python3 "$atspi" texts label '*' | grep -q '^setup_plan_title' && return 0
    sleep 0.1
  done
  false
}
# Brings the program's windows forward: the main window is the active one again.
activates() {
  for _ in $(seq 30); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$(wait_role MainWindowController)" ] && return 0; sleep 0.1; done
  false
}
# Erasing asks first; Escape keeps everything.
erase_asks() {
  wait_role CustomAlert >/dev/null || return 1
  escape_role CustomAlert
  has_role MainWindowController && [ -n "$(ls -A "$data_dir")" ]
}

#       command                          trigger                                    effect
journey "File ▸ New Label"               "menu file_menu new_label_menu"            "role AddLabelSheetController"
journey "File ▸ New Label (Ctrl+Alt+N)"  "key ctrl+alt+n"                           "role AddLabelSheetController"
journey "File ▸ Import"                  "menu file_menu import_menu"               "role ImportSheetController"
journey "File ▸ Export"                  "menu file_menu export_menu"               "role EnterPasswordSheetController"
journey "File ▸ Lock"                    "menu file_menu lock_menu"                 "check locks"
journey "File ▸ Lock (Ctrl+L)"           "key ctrl+l"                               "check locks"
journey "File ▸ Erase Data"              "menu file_menu erase_data_menu"           "check erase_asks"
journey "Edit ▸ Find"                    "menu edit_menu find_menu"                 "check search_focused"
journey "Edit ▸ Preferences"             "menu edit_menu preferences_menu"          "window PreferencesWindowController"
journey "View ▸ Sorting"                 "menu view_menu sorting_menu"              "role SortingSheetController"
journey "View ▸ Above All"               "menu view_menu above_all_menu"            "check above_all_is true"
journey "View ▸ Show Application"        "menu view_menu show_application_menu"     "check activates"
journey "Database ▸ Sync (no cloud yet)" "menu database_menu sync_menu"             "check answers cancel_button"
journey "Database ▸ Configure Cloud"     "menu database_menu configure_cloud_menu"  "role ConfigureCloudSheetController"
journey "Database ▸ Database Info"       "menu database_menu database_info_menu"    "role DatabaseInfoSheetController"
journey "Database ▸ Change Password"     "menu database_menu change_password_menu"  "role EnterPasswordSheetController"
journey "Database ▸ Check Passwords"     "menu database_menu check_passwords_menu"  "role CompromisedPasswordsSheetController"
journey "Database ▸ Manage Databases"    "menu database_menu manage_databases_menu" "window PreferencesWindowController"

# File ▸ Quit ends the program cleanly after its question.
focus "$(wait_role MainWindowController)"
menu file_menu quit_menu
keys Return
expect_exit_code 0 "File ▸ Quit"
