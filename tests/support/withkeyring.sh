#!/bin/sh
# Runs a test in a D-Bus session of its own with gnome-keyring (the desktop's
# Secret Service), in a temporary home: the user's keyring and session are
# never touched. FJK_TEST_KEYRING=closed starts the service without opening a
# keyring, as in a session without a desktop login; otherwise the login
# keyring is made and unlocked.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "${FJK_TEST_KEYRING:-open}" = closed ]; then
    dbus-run-session -- sh -c 'gnome-keyring-daemon --start --components=secrets >/dev/null && "$@"' sh "$@"
else
    dbus-run-session -- sh -c 'printf "fjordtest" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' sh "$@"
fi
