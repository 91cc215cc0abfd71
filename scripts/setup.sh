#!/bin/sh
# Installs what building, testing and packaging need on Debian 12, skipping
# what is already there.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config git \
libsqlite3-dev qt6-base-dev qt6-qpa-plugins libgl-dev \
libgtest-dev libgmock-dev libbenchmark-dev \
fonts-dejavu-core xvfb xauth ccache \
clang libclang-rt-14-dev llvm \
dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin \
man-db groff-base"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
