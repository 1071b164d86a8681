#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The chain's playbook (docs/fleet/site.yml) run against this computer as two
# pharmacies, each with a data home of its own, on the virtual port: their
# virtual crosses must hold the rota's next periods and the programs, and a
# second run must change nothing and send nothing.
# Usage: fleet_test.sh SOURCE_DIR LEDCROSSCTL
set -euo pipefail
src=$1
ctl=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# Ansible keeps its own files under HOME; the test's stay in the scratch folder.
export HOME=$scratch/user ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
mkdir -p "$HOME" files

fail() { echo "FAIL: $*" >&2; exit 1; }

echo '{"items": [{"name": 141, "text": "Pharmacie"}]}' > normal.json
echo '{"items": [{"name": 141, "text": "De garde"}]}' > onduty.json
"$ctl" --home "$scratch/maker" program build normal.json -o files/normal.db >/dev/null
"$ctl" --home "$scratch/maker" program build onduty.json --on-duty -o files/onduty.db >/dev/null
day() { date -d "+$1 days" +%Y%m%d; }
{
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//fleet test//EN\r\n'
  for n in 2 5; do
    printf 'BEGIN:VEVENT\r\nUID:night-%s\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:%sT190000\r\nDTEND:%sT090000\r\nEND:VEVENT\r\n' \
      "$n" "$(day "$n")" "$(day $((n + 1)))"
  done
  printf 'END:VCALENDAR\r\n'
} > files/rota.ics
# What the crosses must receive (0xDD): each night's start and end, then the
# unused third row as the last end twice.
last="$(day 6)0900"
want="$(day 2)1900$(day 3)0900$(day 5)1900${last}${last}${last}"

cat > inventory.ini <<INI
[pharmacies]
pharmacy-a ledcross_home=$scratch/a ledcross_crosses='["LD010-0006","LD010-0007"]' rota_env=$scratch/a-config/ledcross/rota.env
pharmacy-b ledcross_home=$scratch/b ledcross_crosses='["LD010-0008"]' rota_env=$scratch/b-config/ledcross/rota.env

[pharmacies:vars]
ansible_connection=local
ansible_python_interpreter=/usr/bin/python3
ledcross_ctl=$ctl
ledcross_port=virtual
ledcross_enable_timer=false
ledcross_normal_program=$scratch/files/normal.db
ledcross_onduty_program=$scratch/files/onduty.db
ledcross_rota=$scratch/files/rota.ics
INI

run() { ansible-playbook -i inventory.ini "$src/docs/fleet/site.yml" > "$1" 2>&1 || { cat "$1"; fail "the playbook failed"; }; }
run first.log

# What each pharmacy's virtual crosses hold.
check() {
  python3 - "$1" "$2" "$want" <<'PY'
import json, sys
home, serials, want = sys.argv[1], sys.argv[2].split(","), sys.argv[3]
state = json.load(open(home + "/virtual-cross/state.json"))
crosses = {c["serial"]: c for c in state["crosses"]}
for s in serials:
    c = crosses.get(s)
    if c is None:
        sys.exit(f"{home}: {s} received nothing")
    if c["specialDays"] != want:
        sys.exit(f"{home}: {s} holds the periods {c['specialDays']}, not {want}")
    if not c["items"]:
        sys.exit(f"{home}: {s} holds no program")
PY
}
check "$scratch/a" LD010-0006,LD010-0007 || fail "pharmacy a"
check "$scratch/b" LD010-0008 || fail "pharmacy b"
[[ $("$ctl" --home "$scratch/a" settings get system portname) == virtual ]] || fail "the port was not set"
[[ $("$ctl" --home "$scratch/b" settings get rota crosses) == LD010-0008 ]] || fail "the rota's crosses were not set"
# The rota timer's service reads the data home from there.
for p in a b; do
  [[ $(cat "$scratch/$p-config/ledcross/rota.env") == "LEDCROSS_HOME=$scratch/$p" ]] || fail "pharmacy $p: the timer is not given its data home"
done

# A second run: every task finds its work done, and the rota sync sends nothing.
before=$("$ctl" --home "$scratch/a" history list | grep -c '"ID": 5' || true)
run second.log
for host in pharmacy-a pharmacy-b; do
  grep -Eq "^$host +: ok=[0-9]+ +changed=0 " second.log || { cat second.log; fail "$host changed something on the second run"; }
done
after=$("$ctl" --home "$scratch/a" history list | grep -c '"ID": 5' || true)
[[ $before == "$after" ]] || fail "the second run sent the on-duty program again ($before, then $after sends)"
# The playbook is clean for ansible-lint where Debian has it.
if command -v ansible-lint >/dev/null; then
  (cd "$src/docs/fleet" && ansible-lint -q --offline site.yml > "$scratch/lint.log" 2>&1) || { cat "$scratch/lint.log"; fail "ansible-lint"; }
fi
echo "fleet playbook: both pharmacies' crosses hold the rota and the programs; a second run changed nothing"
