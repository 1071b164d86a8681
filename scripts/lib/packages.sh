# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages given (only those missing). Sourced by the scripts.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
      if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root: run this script as root, or install sudo and give this user the right to use it." >&2
        exit 1
      fi
      echo "(through sudo, which may ask for this user's password)"
      sudo="sudo"
    fi
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# What the build needs.
LEDCROSS_PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev
                   libzip-dev libsodium-dev libical-dev tzdata libgif-dev libgtest-dev libbenchmark-dev fonts-liberation fonts-comic-neue
                   qt6-translations-l10n dpkg-dev desktop-file-utils appstream lintian man-db
                   systemd ansible-core ansible-lint clang-format)

# What the Windows build (scripts/windows) needs besides: the MinGW-w64
# compiler, Wine to run the generators and the tests, Xvfb for Qt's windows
# platform under Wine, NSIS for the installer, and the host's Qt tools.
LEDCROSS_WINDOWS_PACKAGES=(cmake ninja-build pkg-config qt6-base-dev-tools qt6-base-dev fonts-liberation fonts-comic-neue xz-utils
                           g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 xvfb xauth nsis)
