#!/usr/bin/env bash
# The Debian package of this build, made as tools/package makes it (cpack with
# the project's CPack settings; gzip instead of xz to keep the test quick),
# checked by lintian, unpacked into a temporary root with dpkg-deb -x and used
# from there: the launchers, a PDF printed without a display, the man pages,
# the desktop entry, the software-centre entry and the manuals' pictures.
# usage: package_test.sh BUILD_DIR
set -u
build=$(readlink -f -- "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
pass() { passes=$((passes + 1)); }
fail() {
    failures=$((failures + 1))
    printf 'FAIL: %s\n' "$*"
}
# expect DESCRIPTION COMMAND...: the command succeeds.
expect() {
    local what=$1
    shift
    local output
    if output=$("$@" 2>&1); then pass; else fail "$what: $output"; fi
}

# Packing installs the build, which rewrites its install_manifest.txt: keep
# it, and keep the install test from interleaving (it takes the same lock).
manifest=$build/install_manifest.txt
(
    flock 9
    [ -f "$manifest" ] && cp -p "$manifest" "$work/manifest"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
        >"$work/cpack.log" 2>&1
    echo $? >"$work/cpack.rc"
    if [ -f "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
) 9>"$build/install_manifest.lock"
deb=$(ls "$work"/out/velmar_*.deb 2>/dev/null | head -n 1)
if [ "$(cat "$work/cpack.rc")" != 0 ] || [ -z "$deb" ]; then
    cat "$work/cpack.log"
    echo "0 passed, 1 failed"
    exit 1
fi

# lintian's verdict, as tools/package asks for it: no errors.
expect "lintian" lintian --fail-on error "$deb"

# The control data: dependencies found in the binaries and Qt's translations
# named by hand, the section, and the maintainer scripts that refresh the
# desktop's caches.
control=$(dpkg-deb -f "$deb")
for field in "Package: velmar" "Section: hamradio" "Depends: .*libqt6widgets6" "Depends: .*libc6" \
    "Depends: .*qt6-translations-l10n" "Recommends: fonts-wqy-microhei"; do
    if grep -q -- "^$field" <<<"$control"; then pass; else fail "control has no \"$field\": $control"; fi
done
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    if [ -x "$work/control/$script" ] && grep -q update-mime-database "$work/control/$script" &&
        grep -q update-desktop-database "$work/control/$script"; then
        pass
    else
        fail "$script is missing, not executable, or refreshes no cache"
    fi
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/velmar usr/bin/velmar-cli usr/lib/velmar/velmar usr/lib/velmar/velmar-cli \
    usr/lib/velmar/setting.ini usr/lib/velmar/english.lang usr/lib/velmar/chinese.lang \
    usr/lib/velmar/english.html usr/lib/velmar/chinese.html \
    usr/share/applications/velmar.desktop usr/share/mime/packages/velmar.xml \
    usr/share/icons/hicolor/48x48/apps/velmar.png usr/share/doc/velmar/70-velmar-serial.rules \
    usr/share/doc/velmar/copyright usr/share/doc/velmar/changelog.gz \
    usr/share/man/man1/velmar.1.gz usr/share/man/man1/velmar-cli.1.gz \
    usr/share/bash-completion/completions/velmar-cli usr/share/metainfo/org.velmar.Velmar.metainfo.xml; do
    if [ -f "$root/$file" ]; then pass; else fail "the package has no /$file"; fi
done
if [ -z "$(find "$root" -path "$root/usr" -prune -o -print | grep -v "^$root\$")" ]; then
    pass
else
    fail "files outside /usr: $(find "$root" -path "$root/usr" -prune -o -print)"
fi

# The programs from the unpacked root, as a new user without a display.
user=$work/user
mkdir -p "$user/home"
as_user() {
    env -u VELMAR_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$user/home" XDG_CONFIG_HOME="$user/config" \
        XDG_RUNTIME_DIR="$user" LANG=C.UTF-8 LC_ALL= LC_MESSAGES= "$@"
}
help=$(as_user "$root/usr/bin/velmar-cli" --help 2>&1)
if [ $? -eq 0 ] && grep -q "^Usage: velmar-cli" <<<"$help"; then pass; else fail "velmar-cli --help: $help"; fi
expect "velmar-cli new" as_user "$root/usr/bin/velmar-cli" new -o "$user/radio.dig"
expect "velmar --print-pdf" as_user "$root/usr/bin/velmar" --print-pdf "$user/radio.dig" "$user/table.pdf"
if [ "$(head -c 5 "$user/table.pdf" 2>/dev/null)" = "%PDF-" ]; then pass; else fail "no PDF was written"; fi
if [ -f "$user/config/velmar/setting.ini" ]; then pass; else fail "the launcher made no settings folder"; fi
version=$(as_user "$root/usr/bin/velmar" --version 2>&1)
if [ "$version" = "velmar $(dpkg-deb -f "$deb" Version)" ]; then pass; else fail "velmar --version: $version"; fi

# The man pages carry what --help says.
for program in velmar velmar-cli; do
    page=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/$program.1.gz" 2>&1)
    synopsis=$(as_user "$root/usr/bin/$program" --help | sed -n 's/^Usage: //p')
    if grep -q "SYNOPSIS" <<<"$page" && grep -qF -- "$synopsis" <<<"$page"; then
        pass
    else
        fail "man $program lacks the synopsis \"$synopsis\""
    fi
done
for usage in $(as_user "$root/usr/bin/velmar-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]\+\).*/\1/p'); do
    if MANWIDTH=200 man -l "$root/usr/share/man/man1/velmar-cli.1.gz" 2>/dev/null | grep -q "^ *$usage\b"; then
        pass
    else
        fail "man velmar-cli lacks the command $usage"
    fi
done

expect "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/velmar.desktop"
expect "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/org.velmar.Velmar.metainfo.xml"

# Each manual shows the five pictures of its own language, each with alt text.
for language in english chinese; do
    html=$root/usr/lib/velmar/$language.html
    for what in main-window channel-edit transfer-dialog port-dialog calibration-dialog; do
        image=images/$language-$what.png
        if grep -qF "src=\"$image\"" "$html" && [ -s "$root/usr/lib/velmar/$image" ] &&
            [ "$(head -c 8 "$root/usr/lib/velmar/$image" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; then
            pass
        else
            fail "$language.html does not show a picture $image"
        fi
    done
    if tr '\n' ' ' <"$html" | grep -o '<img [^>]*>' | grep -qv 'alt="[^"]\+"'; then
        fail "$language.html has a picture without alt text"
    else
        pass
    fi
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
