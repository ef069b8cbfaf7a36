# Automatic backup through the preferences window, driven as a screen reader would: the toolbar
# item shows the backup pane, "Back up now" writes a copy and says where; with the folder gone the
# pane says the backup failed. The database information sheet's "Configure…" leads to the pane.
source "$(dirname "$0")/lib.sh"
atspi() { /usr/bin/python3 "$(dirname "$0")/atspi.py" "$@"; }
backups="$HOME/Backups"
mkdir -p "$backups" "$(dirname "$settings_ini")"
printf '[General]\nbackup_location=%s\n' "$backups" >"$settings_ini"
start_kestrova
create_database "correct horse"
main=$(wait_role MainWindowController)
focus "$main"
keys ctrl+comma
preferences=$(wait_role PreferencesWindowController)
atspi press auto_backup_pane_label
atspi wait backup_now_button
xdotool getwindowname "$preferences" | grep -q auto_backup_pane_label || fail "the toolbar item did not show the backup pane"
shot backup-pane
atspi press backup_now_button
atspi wait "database_saved_message*"
shot backup-done
ls "$backups"/* >/dev/null 2>&1 || fail "no backup written in $backups"
atspi press ok_button

rm -rf "$backups"
atspi press backup_now_button
atspi wait error_title
shot backup-failed
atspi press ok_button
[ "$(setting last_backup_failed)" = true ] || echo "note: last_backup_failed is '$(setting last_backup_failed)'"
wmctrl -i -c "$preferences"
for _ in $(seq 50); do has_role PreferencesWindowController || break; sleep 0.1; done

# The database information sheet's "Configure…" of the backup row opens the backup pane.
focus "$main"
keys ctrl+i
atspi press "configure_button#2"
preferences=$(wait_role PreferencesWindowController)
xdotool getwindowname "$preferences" | grep -q auto_backup_pane_label || fail "Configure… did not open the backup pane"
kill -TERM "$kestrova_pid"
expect_exit_code 0 "SIGTERM exit code"
