#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ledcrossctl's bash completion, called as bash calls it: each line of the
# table below is a command line typed up to <TAB>, split into words as bash
# splits it ("=" is a word of its own), and what must be offered there. The
# command words are those `ledcrossctl help` lists, no more, no fewer.
# Usage: completion_test.sh COMPLETION_FILE LEDCROSSCTL
set -uo pipefail
export LC_ALL=C
completion=$1
ctl=$2

failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}

bash -n "$completion" || fail "bash -n $completion"
# shellcheck source=/dev/null
source "$completion"
[[ $(complete -p ledcrossctl 2>/dev/null) == "complete -F _ledcrossctl ledcrossctl" ]] ||
  fail "the completion is not registered for ledcrossctl"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch p.db q.db items.json new.cross release.secret notes.txt rota.ics
mkdir -p home/Regedit other/Regedit sub
touch home/Regedit/LD010-0006.ini home/Regedit/LD010-0007.ini other/Regedit/LD010-0042.ini

# The words offered at the end of LINE (a new word when it ends in a
# space), sorted, on one line.
offered() {
  local line=$1
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _ledcrossctl ledcrossctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

# The device list is other/'s unless --home says otherwise.
while IFS='|' read -r line want; do
  line=${line%%<TAB>*}
  want=${want# }
  got=$(LEDCROSS_HOME=$scratch/other offered "$line")
  [[ $got == "$want" ]] || fail "\"$line<TAB>\" offered \"$got\", not \"$want\""
done <<'TABLE'
ledcrossctl hi<TAB>                                  | history
ledcrossctl se<TAB>                                  | send set-time settings
ledcrossctl help d<TAB>                              | devices
ledcrossctl --home home --port virtual pr<TAB>       | preview program
ledcrossctl --port virtual send --to LD010-0006 s<TAB> | sub
ledcrossctl -<TAB>                                   | --help --home --json --port --version
ledcrossctl --home <TAB>                             | home other sub
ledcrossctl --port vi<TAB>                           | virtual
ledcrossctl --port = vi<TAB>                         | virtual
ledcrossctl program <TAB>                            | build show
ledcrossctl program show <TAB>                       | home other p.db q.db sub
ledcrossctl program build <TAB>                      | home items.json other sub
ledcrossctl program build items.json -<TAB>          | --help --home --json --on-duty --port -o
ledcrossctl send <TAB>                               | home other p.db q.db sub
ledcrossctl send --<TAB>                             | --help --home --json --on-duty --port --sync --to
ledcrossctl --home home send --to L<TAB>             | LD010-0006 LD010-0007
ledcrossctl --home = home send --to LD010-0006,LD<TAB> | LD010-0006,LD010-0006 LD010-0006,LD010-0007
ledcrossctl send --to L<TAB>                         | LD010-0042
ledcrossctl devices remove L<TAB>                    | LD010-0042
ledcrossctl devices <TAB>                            | add list remove status
ledcrossctl upgrade --to LD010-0006 <TAB>            | home new.cross other sub
ledcrossctl package <TAB>                            | check keygen make
ledcrossctl package check n<TAB>                     | new.cross
ledcrossctl package make --sign r<TAB>               | release.secret
ledcrossctl package make --firmware LD0 = n<TAB>     | new.cross notes.txt
ledcrossctl brightness --to LD010-0006 <TAB>         | auto low normal strong
ledcrossctl hard-style --to LD010-0006 <TAB>         | 595 dm13
ledcrossctl render --size 1<TAB>                     | 12 16 17
ledcrossctl history <TAB>                            | list resend show
ledcrossctl history resend 3 --<TAB>                 | --help --home --json --port --sync --to
ledcrossctl rota <TAB>                               | show sync
ledcrossctl rota sync --<TAB>                        | --help --home --json --port --program --to
ledcrossctl rota sync r<TAB>                         | rota.ics
ledcrossctl rota sync --program <TAB>                | home other p.db q.db sub
TABLE

# The command words: those of `ledcrossctl help`, and help itself.
listed=$("$ctl" help | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' | sort -u | xargs)
[[ -n $listed ]] || fail "ledcrossctl help listed no command"
got=$(offered "ledcrossctl ")
[[ $got == $(printf '%s\n' $listed help | sort | xargs) ]] ||
  fail "the completion offers \"$got\"; ledcrossctl help lists \"$listed\" (and help)"

# --port offers the serial devices there are, and the virtual port.
for port in $(offered "ledcrossctl --port "); do
  [[ $port == virtual || ( $port =~ ^/dev/tty(USB|ACM|S)[0-9]+$ && -e $port ) ]] ||
    fail "--port offered \"$port\""
done

if ((failures)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "ledcrossctl completion: every case offered what it should"
