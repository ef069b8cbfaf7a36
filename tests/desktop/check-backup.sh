# Preferences ▸ Backup with the pointer: choose a folder, Back Up Now, the result alert says where the
# backup went, and the backup file is in that folder.
source "$(dirname "$0")/lib.sh"
start_kestrova
create_database "correct horse"
main=$(wait_role MainWindowController)
focus "$main"
keys ctrl+comma
preferences=$(wait_role PreferencesWindowController)
focus "$preferences"
click "check box" auto_backup_pane_label
xdotool getwindowname "$preferences" | grep -q auto_backup_pane_label || fail "the Backup toolbar item did not switch the pane"
shot backup-pane

backups="$HOME/Backups"
mkdir -p "$backups"
click "push button" select_button
chooser=$(wait_role QFileDialog)
focus "$chooser"
type_text "$backups"
keys Return
wait_role_gone QFileDialog
/usr/bin/python3 "$atspi" texts label '*' | grep -qxF "$backups" || fail "the pane does not show the chosen folder"
[ "$(setting backup_location)" = "$backups" ] || fail "the backup folder is not stored: '$(setting backup_location)'"

click "push button" backup_now_button
alert=$(wait_role CustomAlert 100)
shot backup-alert
texts=$(/usr/bin/python3 "$atspi" texts label '*')
printf '%s\n' "$texts" | grep -q database_saved_message || fail "the result alert does not say the backup was saved: $texts"
printf '%s\n' "$texts" | grep -qF "$backups" || fail "the result alert does not name the folder: $texts"
files=$(find "$backups" -type f -size +0)
[ -n "$files" ] || fail "no backup file in $backups"
focus "$alert"
keys Return
wait_role_gone CustomAlert
alive
kill -TERM "$kestrova_pid"
expect_exit_code 0 "SIGTERM exit code"
