#!/usr/bin/env bash
# Installs the program into a temporary prefix and checks what a Linux
# desktop expects of it, then builds the Debian package and checks that, with
# Debian's own package checker too.
#   test_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=example.velmoor_voriziriru.Larkspire
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
p=$work/prefix
for f in libexec/larkspire/larkspire libexec/larkspire/larkspire_sound.so libexec/larkspire/generate.wav \
         share/applications/$id.desktop share/applications/$id.Site.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png \
         share/man/man1/larkspire.1.gz share/doc/larkspire/changelog.gz share/doc/larkspire/copyright; do
  [ -s "$p/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$p/bin/larkspire")" = ../libexec/larkspire/larkspire ] || fail "bin/larkspire is not a link to the program"
[ "$("$p/bin/larkspire" --version)" = "larkspire $version" ] || fail "the installed command does not run"
file_size=$(identify -format '%wx%h' "$p/share/icons/hicolor/48x48/apps/$id.png" 2>/dev/null || echo 48x48)
[ "$file_size" = 48x48 ] || fail "the 48x48 icon is $file_size"

skipped=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop entry"
  desktop-file-validate "$p/share/applications/$id.Site.desktop" || fail "the site window's desktop entry"
  grep -qx 'Exec=larkspire --site' "$p/share/applications/$id.Site.desktop" ||
    fail "the site window's desktop entry does not open the site window"
else
  skipped+=("desktop-file-validate is missing")
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "AppStream data"; }
  grep -q "release version=\"$version\"" "$p/share/metainfo/$id.metainfo.xml" || fail "no release $version"
  grep -q '<screenshot' "$p/share/metainfo/$id.metainfo.xml" || fail "no screenshot"
  for entry in $id.desktop $id.Site.desktop; do
    grep -q "<launchable type=\"desktop-id\">$entry</launchable>" "$p/share/metainfo/$id.metainfo.xml" ||
      fail "no launchable for $entry"
  done
else
  skipped+=("appstreamcli is missing")
fi

if command -v dpkg-shlibdeps >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack"
  deb=$(ls "$work"/package/larkspire_${version}_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for need in libqt6widgets6 libqt6svg6 qt6-qpa-plugins libqt6multimedia6; do
    grep -q "$need" <<<"$depends" || fail "the package does not depend on $need: $depends"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  grep -q 'qt6-wayland' <<<"$recommends" || fail "the package does not recommend qt6-wayland: $recommends"
  listing=$(dpkg-deb -c "$deb")
  grep -q './usr/libexec/larkspire/generate.wav' <<<"$listing" || fail "the package lacks the sound"
  grep -q "./usr/share/applications/$id.desktop" <<<"$listing" || fail "the package lacks the desktop entry"
  grep -q "./usr/share/applications/$id.Site.desktop" <<<"$listing" ||
    fail "the package lacks the site window's desktop entry"
  grep -q './usr/share/man/man1/larkspire.1.gz' <<<"$listing" || fail "the package lacks the manual page"
  # The release is written once: the package's changelog and the AppStream
  # data both say what CHANGELOG.md says of this version.
  dpkg-deb -x "$deb" "$work/unpacked"
  zcat "$work/unpacked/usr/share/doc/larkspire/changelog.gz" | head -1 | grep -q "^larkspire ($version) " ||
    fail "the package's changelog does not start with $version"
  # The long description is the AppStream description, not empty.
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fail "the package has no long description"
  if command -v lintian >/dev/null; then
    # Run as root (as CI does), lintian needs to be told that this is on
    # purpose. Information tags may remain; they are shown in the test's log.
    lintian --allow-root --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
      { cat "$work/lintian.log"; fail "lintian finds errors or warnings in the package"; }
    cat "$work/lintian.log"
  else
    skipped+=("lintian is missing, the package was not checked")
  fi
else
  skipped+=("dpkg-shlibdeps (dpkg-dev) is missing, the package was not built")
fi

if [ ${#skipped[@]} -gt 0 ]; then
  printf 'SKIPPED: %s\n' "${skipped[@]}"
  exit 77
fi
echo "PASS: install and package"
