#!/usr/bin/env bash
# Installs what Qarvo needs to build, run and test on Debian 12 (run as root or with sudo).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config mold
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev
  libsodium-dev libpcsclite-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpq-dev libfprint-2-dev libcpp-httplib-dev libssl-dev
  libxlsxwriter-dev unzip lintian dpkg-dev file
  fonts-noto-cjk qt6-translations-l10n postgresql postgresql-client xvfb xauth poppler-utils
  libcups2-dev cups-daemon cups-client printer-driver-cups-pdf pcscd vsmartcard-vpcd python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
