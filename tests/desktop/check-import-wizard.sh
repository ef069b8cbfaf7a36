# The import wizard driven with the pointer, as a person does: File ▸ Import…, a click on a format,
# Next (the page with the clicked button goes away under the pointer), Next again for the file
# chooser, the file's path, Finish. Once for a CSV and once for a JSON format; the cards end in the
# database file.
source "$(dirname "$0")/lib.sh"
password="correct horse"
here=$(cd "$(dirname "$0")" && pwd)
cat >"$HOME/bitwarden.json" <<'JSON'
{"folders": [], "items": [{"type": 1, "name": "Forum", "favorite": false, "notes": null,
  "login": {"username": "bob", "password": "f0rum-Pass", "totp": null,
            "uris": [{"match": null, "uri": "https://forum.example.net/"}]}}]}
JSON

start_kestrova
create_database "$password"

import_with_mouse() { # format name, file
  focus "$(wait_role MainWindowController)"
  click "menu item" file_menu
  click "menu item" import_menu
  click "list item" "$1"
  shot "import-source-$2"
  click "push button" next_button
  alive
  shot "import-instructions-$2"
  click "push button" next_button
  alive
  # The file chooser takes the path in its focused name field.
  sleep 0.5
  type_text "$3"
  keys Return
  sleep 1
  alive
  shot "import-log-$2"
  click "push button" finish_button
  alive
  for _ in $(seq 50); do /usr/bin/python3 "$atspi" centre "push button" finish_button 0.1 >/dev/null || break; done
}

import_with_mouse "Google Chrome" csv "$here/../data/import/chrome/Chrome Passwords.csv"
import_with_mouse "Bitwarden (.json)*" json "$HOME/bitwarden.json"
shot imported
quit_kestrova
cards=$(list_cards "$password") || fail "kstool cannot open the database"
for expected in $'\tmail.example.com\tann' $'\tForum\tbob'; do
  printf '%s\n' "$cards" | grep -q "$expected\$" || fail "no '$expected' among the cards: $cards"
done
