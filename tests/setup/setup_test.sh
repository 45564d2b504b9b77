#!/bin/bash
# scripts/setup.sh as a user who is not root, on a machine without sudo, with packages missing:
# one line naming what to install as root, and a non-zero status; `play` asks only for what
# building and playing need. Nothing is installed: dpkg-query is replaced by one that reports
# every package missing, and PATH holds nothing else that could install.
# Usage: setup_test.sh PATH/TO/scripts/setup.sh
set -u
SETUP=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin"
for tool in bash id grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
cp "$SETUP" "$work/setup.sh"
chmod -R a+rX "$work"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
elif command -v sudo >/dev/null; then
    echo "skipped: this user has sudo, so the case cannot be shown without installing"
    exit 77
fi

failures=0
check() { # WHAT SET WANTED UNWANTED
    local err=$work/$2.err status
    (cd "$work" && "${as_user[@]}" /usr/bin/env -i PATH="$work/bin" bash ./setup.sh "$2") \
        >/dev/null 2>"$err"
    status=$?
    if [ "$status" -ne 0 ] && [ "$(wc -l <"$err")" -eq 1 ] &&
        grep -q "^setup: not root and no sudo: as root, run apt-get install .*$3" "$err" &&
        { [ -z "$4" ] || ! grep -q "$4" "$err"; }; then
        echo "ok   - $1: $(cat "$err")"
    else
        echo "FAIL - $1: status $status, stderr:"
        sed 's/^/    /' "$err"
        failures=$((failures + 1))
    fi
}
check "play: the build's packages only" play "libsdl2-dev.*unifont" "libgtest-dev\|xvfb"
check "test: the build's and the tests' packages" test "libsdl2-dev.*libgtest-dev.*xvfb" ""
exit $failures
