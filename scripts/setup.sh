#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the compiler,
# CMake, Ninja and GoogleTest, clang for the sanitizer and fuzz builds, and
# for the front end Qt 6 Widgets with Qt's Japanese translations, a Japanese
# gothic font (without one every label is drawn as boxes) and Xvfb for the
# screenshots; desktop-file-utils and shared-mime-info to check the installed
# menu entry and profile type; for the book dumper the EB library, and to
# build and check a real EPWING book in the tests FreePWING, the EDICT
# dictionary, ebzip and eblook. Packages already present are left alone.
set -euo pipefail

packages=(g++ cmake ninja-build libgtest-dev clang libclang-rt-14-dev
          qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic xvfb xauth
          desktop-file-utils shared-mime-info xdg-utils
          libeb16-dev eb-utils eblook freepwing edict)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
