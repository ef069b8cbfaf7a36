# A fresh home shows the setup window; closing it ends the program with exit code 0 and writes no
# database.
source "$(dirname "$0")/lib.sh"
start_kestrova
setup=$(wait_role SetupWindowController)
shot first-run
wmctrl -i -c "$setup"
expect_exit_code 0 "exit code"
[ ! -e "$data_dir/Kestrova.db" ] || fail "a database was written"
