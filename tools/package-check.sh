#!/usr/bin/env bash
# Makes the Debian package from build/, checks it with lintian, installs it, starts the installed
# Qarvo offscreen on a fresh home up to its login window (it makes its database in the user's data
# folder) and removes the package again. As root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
remove() { $sudo_cmd apt-get remove -y -qq qarvo >/dev/null; }

cmake --build build --target package
deb=$(ls build/qarvo_*.deb)
lintian --fail-on error "$deb"
# A package of the same version already installed would be kept: start from none.
if dpkg-query -W -f='${Status}' qarvo 2>/dev/null | grep -q 'install ok installed'; then remove; fi
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "./$deb" >/dev/null
home=$(mktemp -d)
trap 'remove; rm -rf "$home"' EXIT

out=$(cd "$home" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  timeout 120 Qarvo --smoke 2>&1) || { echo "$out"; echo "package-check: the installed Qarvo did not reach its login window"; exit 1; }
echo "$out" | grep 'login window shown'
folder="$home/.local/share/Qarvo"
fail() { echo "package-check: $1"; exit 1; }
[ -s "$folder/database/Qar.dat" ] || fail "no database in $folder"
[ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is not 0700"
echo "$out" | grep -q "templates /usr/share/qarvo/Report, guide /usr/share/qarvo/help" || fail "shipped files not found"
[ -f /usr/share/applications/org.qarvo.Qarvo.desktop ] || fail "no menu entry"
remove
trap 'rm -rf "$home"' EXIT
[ ! -e /usr/bin/Qarvo ] || fail "Qarvo is still there after the removal"
echo "package-check: $deb installs, starts and removes cleanly"
