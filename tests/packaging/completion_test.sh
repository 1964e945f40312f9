#!/usr/bin/env bash
# The bash completion of velmar-cli as bash itself runs it: bash-completion
# loaded, the shipped script sourced, the function that `complete -p` names
# called with COMP_WORDS and COMP_CWORD as for a line typed up to the cursor.
# Then the command and option lists against what `velmar-cli --help` shows.
# usage: completion_test.sh VELMAR-CLI COMPLETION-SCRIPT
set -u
cli=$(readlink -f -- "$1")
script=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || { echo "bash-completion is missing"; exit 1; }
# shellcheck source=/dev/null
source "$script"

# The settings the completion reads: 12 channel rows, three models, COM3 and
# COM12 mapped, COM5 configured.
mkdir -p "$work/home" "$work/files/sub"
cat >"$work/home/setting.ini" <<'INI'
[setup]
com=5
channel=12
[ModelInfo]
data0=00400052
data1=60134017
data2=01350239
[Ports]
COM3=/dev/ttyACM0
;COM4=/dev/ttyACM1
com12=/dev/serial/by-id/usb-cable
INI
touch "$work/files/a.dig" "$work/files/b.DIG" "$work/files/c.csv" "$work/files/d.pdf" "$work/files/e.txt" \
    "$work/files/my.ini"
export VELMAR_HOME=$work/home
cd "$work/files" || exit 1

# Outside a real completion compopt fails; the options it sets are not under test.
compopt() { :; }

function_name=$(complete -p velmar-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function_name" ] || { echo "complete -p names no function for velmar-cli"; exit 1; }

# Prints the candidates for a line whose cursor is at its end, sorted, on one line.
candidates()
{
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function_name" velmar-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
passes=0
check()
{
    local line=$1 expected=$2 got
    got=$(candidates "$line")
    if [ "$got" = "$expected" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL: "%s"\n  expected: %s\n  got:      %s\n' "$line" "$expected" "$got"
    fi
}

# line typed | candidates
cases=(
    "velmar-cli se|set"
    "velmar-cli |diff export import move new ports print read set show sort verify write"
    "velmar-cli --settings my.ini s|set show sort"
    "velmar-cli --|--help --settings --version"
    "velmar-cli --settings |my.ini sub"
    "velmar-cli set x.dig --channel 1 rx|rxFreq= rxTone="
    "velmar-cli set x.dig --channel 1 |highPower= narrowBand= option10= option11= option5= option8= option9= rxFreq= rxTone= txFreq= txTone="
    "velmar-cli set x.dig sq|squelchLevel="
    "velmar-cli set x.dig --channel 3 rxFreq=439.125 tx|txFreq= txTone="
    "velmar-cli set x.dig rxFreq=1|"
    "velmar-cli set x.dig --|--channel"
    "velmar-cli set x.dig --channel 1|1 10 11 12"
    "velmar-cli set |a.dig b.DIG sub"
    "velmar-cli new --model |0 1 2"
    "velmar-cli new -|--model -o"
    "velmar-cli new -o |a.dig b.DIG sub"
    "velmar-cli show |a.dig b.DIG sub"
    "velmar-cli show a.dig |"
    "velmar-cli export a.dig -o |c.csv sub"
    "velmar-cli export a.dig --format |interchange table"
    "velmar-cli export a.dig --format table -o |c.csv sub"
    "velmar-cli sort |a.dig b.DIG sub"
    "velmar-cli move a.dig |1 10 11 12 2 3 4 5 6 7 8 9"
    "velmar-cli move a.dig 3 1|1 10 11 12"
    "velmar-cli move a.dig 3 4 |"
    "velmar-cli print a.dig -o |d.pdf sub"
    "velmar-cli import |c.csv sub"
    "velmar-cli import c.csv |a.dig b.DIG sub"
    "velmar-cli import c.csv a.dig -|--dry-run"
    "velmar-cli diff a.dig |a.dig b.DIG sub"
    "velmar-cli read -|--from --password -o"
    "velmar-cli read --from |a.dig b.DIG sub"
    "velmar-cli ports -|--map"
    "velmar-cli ports --map |12 3 5"
    "velmar-cli ports --map 3 |a.dig b.DIG c.csv d.pdf e.txt my.ini sub"
    "velmar-cli ports --map 3 a.dig |"
    "velmar-cli write a.dig --ports |12 3 5 all"
    "velmar-cli write a.dig --ports 3,1|3,12"
    "velmar-cli write a.dig --log |c.csv sub"
    "velmar-cli write a.dig --count |"
    "velmar-cli write --ports 3 |a.dig b.DIG sub"
    "velmar-cli write --ports 3 a.dig --each |"
)
for entry in "${cases[@]}"; do
    check "${entry%%|*}" "${entry#*|}"
done

# --settings on the line wins over VELMAR_HOME.
printf '[setup]\nchannel=2\ncom=7\n' >"$work/files/my.ini"
check "velmar-cli --settings my.ini set a.dig --channel " "1 2"
check "velmar-cli --settings my.ini write a.dig --ports " "7 all"

# Drift: every command and option of the help, and nothing more.
help=$(LANG=C LC_ALL=C "$cli" --settings /nonexistent/setting.ini --help)
commands=$(printf '%s\n' "$help" | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' | sort | tr '\n' ' ')
check "velmar-cli " "${commands% }"
for command in $commands; do
    usage=$(printf '%s\n' "$help" | sed -n "s/^  $command\( .*\|\)$/\1/p")
    options=$(printf '%s\n' $usage | tr -d '[]' | grep -- '^-' | sort -u | tr '\n' ' ')
    check "velmar-cli $command -" "${options% }"
done
global=$(printf '%s\n' "$help" | sed -n '/^Options:/,/^$/p' | sed -n 's/^  \(--*[a-z-]*\).*/\1/p' | sort | tr '\n' ' ')
check "velmar-cli --" "${global% }"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
