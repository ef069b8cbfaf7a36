# The main window: it opens with the default pane widths (the sidebar wide enough for its names),
# stores them when it closes, keeps a collapsed sidebar group and a new pinned label across a restart.
source "$(dirname "$0")/lib.sh"
password="correct horse"
start_kestrova
create_database "$password"
main=$(wait_role MainWindowController)
focus "$main"
shot main-window

# A new label "Work", pinned, through the keyboard alone: the add-label sheet from the File menu.
keys ctrl+alt+n
sleep 0.5
type_text "Work"
keys Tab Tab space
shot add-label
keys Return
sleep 0.5

# The window opens with the focus in the search field, and the sheet gives it back there.
# Collapse the "security" group with the keyboard: Shift+Tab goes back over the sidebar's strips to
# the sidebar on "All Cards"; the header lies ten rows further down (six labels, the labels group,
# Work, Personal, Web Accounts).
/usr/bin/python3 "$atspi" focused | grep -qx $'text\tsearch_text' || fail "the focus is not back in the search field"
for _ in 1 2 3 4; do
  keys shift+Tab
  /usr/bin/python3 "$atspi" focused | grep -qx $'list item\tall_cards_label' && break
done
keys Down Down Down Down Down Down Down Down Down Down space
shot security-collapsed
keys ctrl+q
sleep 0.5
keys Return
expect_exit_code 0 "quit exit code"
[ "$(setting security_expanded2)" = false ] || fail "collapsed group not stored"
widths=$(setting pane_widths_2)
case "$widths" in 2[0-9][0-9],\ 298,*) ;; *) fail "pane widths not stored: '$widths'" ;; esac

start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "$password"
keys Return
main=$(wait_role MainWindowController)
focus "$main"
shot main-window-again

# The window's size and place come back after a restart.
xdotool windowsize --sync "$main" 900 650
xdotool windowmove --sync "$main" 40 30
sleep 0.5
read -r want_w want_h <<<"$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')"
keys ctrl+q
sleep 0.5
keys Return
expect_exit_code 0 "quit after resizing"
[ -n "$(setting main_window_geometry)" ] || fail "window geometry not stored"
start_kestrova
lock=$(wait_role LockWindowController)
focus "$lock"
type_text "$password"
keys Return
main=$(wait_role MainWindowController)
focus "$main"
read -r got_w got_h <<<"$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')"
[ "$got_w" = "$want_w" ] && [ "$got_h" = "$want_h" ] || fail "window came back ${got_w}x$got_h, not ${want_w}x$want_h"
shot main-window-restored

# The window at its smallest.
xdotool windowsize "$main" 200 200
sleep 0.5
shot main-window-minimum
keys ctrl+q
sleep 0.5
keys Return
expect_exit_code 0 "second quit"
