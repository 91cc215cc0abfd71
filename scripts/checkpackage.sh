#!/bin/sh
# Checks a built package as a sysop would meet it: lintian finds no errors;
# unpacked into an empty folder, its gvt-cli answers --version, writes a demo
# game and reads it through; its desktop entry and AppStream metainfo
# validate. Usage: scripts/checkpackage.sh gloomvane-vorth_VERSION_ARCH.deb
set -eu
deb="$1"
[ -f "$deb" ] || { echo "checkpackage: no such package: $deb" >&2; exit 1; }
echo "== lintian $deb"
lintian --fail-on error --no-tag-display-limit "$deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/pkg"
cli="$root/pkg/usr/bin/gvt-cli"
export XDG_CONFIG_HOME="$root/config"
echo "== unpacked gvt-cli"
"$cli" --version
"$cli" demo "$root/demo" --scale small
"$cli" check --deep --game "$root/demo" --call-letters cc
"$cli" --help >/dev/null
[ -x "$root/pkg/usr/bin/gvt" ] || { echo "checkpackage: the package has no gvt" >&2; exit 1; }
echo "== desktop entry and metainfo"
desktop-file-validate "$root"/pkg/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/pkg/usr/share/metainfo/*.metainfo.xml
echo "checkpackage: $deb is fine"
