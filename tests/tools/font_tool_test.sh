#!/bin/bash
# The font tool on bad input: one line on stderr naming what is wrong, status 1, and no
# exception. Usage: font_tool_test.sh PATH/TO/make_font_table PATH/TO/unifont.hex
set -u
TOOL=$1
GOOD_HEX=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# NAME INPUT OUTPUT TEXT: the run must end with status 1 and exactly one stderr line holding TEXT.
refused() {
    local name=$1 input=$2 output=$3 text=$4 status lines
    "$TOOL" "$input" "$output" 2>"$work/err"
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" == 1 ] && [ "$lines" == 1 ] && grep -qF -- "$text" "$work/err"; then
        echo "ok   - $name"
    else
        echo "FAIL - $name: status $status, $lines stderr line(s), wanted 1 line with '$text':"
        sed 's/^/       /' "$work/err"
        failures=$((failures + 1))
    fi
}

# A copy of the real font with one line spoiled, so that only that line is at fault.
spoil() { # LINE_NUMBER REPLACEMENT > FILE
    sed "$1s/.*/$2/" "$GOOD_HEX"
}
spoil 5 "0041" >"$work/no-colon.hex"
spoil 5 "XYZ1:00000000000000000000000000000000" >"$work/bad-code.hex"
spoil 5 "0041:00000000000000000000000000000G00" >"$work/bad-bits.hex"
spoil 5 "0041:0000" >"$work/short-bits.hex"
grep -v '^0041:' "$GOOD_HEX" >"$work/no-A.hex"
: >"$work/empty.hex"

refused "input missing" "$work/missing.hex" "$work/out.cpp" "cannot read $work/missing.hex"
refused "input a folder" "$work" "$work/out.cpp" "cannot read $work"
refused "line without a colon" "$work/no-colon.hex" "$work/out.cpp" "no-colon.hex:5:"
refused "code not hexadecimal" "$work/bad-code.hex" "$work/out.cpp" "bad-code.hex:5:"
refused "bits not hexadecimal" "$work/bad-bits.hex" "$work/out.cpp" "bad-bits.hex:5:"
refused "bits neither 8 nor 16 wide" "$work/short-bits.hex" "$work/out.cpp" "short-bits.hex:5:"
refused "a glyph missing" "$work/no-A.hex" "$work/out.cpp" "no 8x16 glyph for character 65"
refused "an empty font" "$work/empty.hex" "$work/out.cpp" "no 8x16 glyph for character 32"
refused "output folder missing" "$GOOD_HEX" "$work/no/such/folder/out.cpp" \
    "cannot write $work/no/such/folder/out.cpp"

# The same tool takes the real font, so the refusals above are about their inputs alone.
if "$TOOL" "$GOOD_HEX" "$work/out.cpp" 2>"$work/err" && [ ! -s "$work/err" ] &&
    grep -q 'GlyphRows' "$work/out.cpp"; then
    echo "ok   - the real font gives a table"
else
    echo "FAIL - the real font was refused:"; cat "$work/err"
    failures=$((failures + 1))
fi

echo "$failures failure(s)"
[ "$failures" == 0 ]
