# The Tools and Help menus' commands and the toolbar's buttons, triggered in the real program on an
# unlocked database: the window or sheet of the expected class (its role), the opened address, the
# clipboard, the setting, the lock. The add button is in check-journeys-cards.sh.
source "$(dirname "$0")/lib.sh"
password="correct horse"
fake_browser
# The video channel item shows only with an address to open.
mkdir -p "$(dirname "$settings_ini")"
printf '[General]\nvideo_channel_url=https://video.example.com/kestrova\n' >"$settings_ini"
start_kestrova
create_database "$password"

# The setup plan opens beside the card with its tasks and buttons.
plan_shows() { /usr/bin/python3 "$atspi" centre "push button" check_all_button 3 >/dev/null; }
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

#       command                       trigger                                  effect
journey "Tools ▸ Generator"           "menu tools_menu generator_menu"         "check generates"
journey "Tools ▸ Password History"    "menu tools_menu password_history_menu"  "role HistorySheetController"
journey "Tools ▸ Setup"               "menu tools_menu setup_menu"             "check plan_shows"
journey "Help ▸ Help"                 "menu help_menu help_menu_item"          "check opens_url 1 kestrova.example/support"
journey "Help ▸ Video Channel"        "menu help_menu video_channel_menu"      "check opens_url 2 video.example.com"
journey "Help ▸ About"                "menu help_menu about_menu"              "window AboutWindowController"
journey "Toolbar New Label"           "click 'push button' new_label_menu"     "role AddLabelSheetController"
journey "Toolbar Sorting"             "click 'push button' sorting_menu"       "role SortingSheetController"
journey "Toolbar Sync (no cloud yet)" "click 'push button' sync_menu"          "check answers cancel_button"
journey "Toolbar Generator"           "click 'push button' generator_menu"     "check generates"
journey "Toolbar Database Info"       "click 'push button' database_info_menu" "role DatabaseInfoSheetController"
journey "Toolbar Above All"           "click 'check box' above_all_menu"       "check above_all_is true"
journey "Toolbar Lock"                "click 'push button' lock_menu"          "check locks"

# File ▸ Quit ends the program cleanly after its question.
focus "$(wait_role MainWindowController)"
menu file_menu quit_menu
keys Return
expect_exit_code 0 "File ▸ Quit"
