#!/usr/bin/env bash
# Makes the Wine prefix once, and each further prefix named after it. Callers
# hold the build folder's lock.
#
# A further prefix is a copy of the first only when the first was made by this
# call: nothing has run in it yet, so it is quiet. Once tests run, the first
# prefix's temporary files and registry come and go, and a copy would fail on a
# vanished file or keep a half-written one; the further prefix is then set up on
# its own.
set -euo pipefail

# Wine draws the title-bar buttons from the Marlett font; without it in the prefix
# they show as the letters "0 1 r". Debian's fonts-wine has it; copying it into
# the prefix is what makes Wine find it. Prefixes made before this get it too.
add_marlett() {
    local fonts="$1/drive_c/windows/Fonts"
    if [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
        cp /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
    fi
}

setup_prefix() {
    local prefix=$1
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEARCH=win32
    rm -rf "$prefix"
    # wineboot returns before the set-up has finished: wait for the server to go.
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    add_marlett "$prefix"
    # Without a window manager every hide or destroy of a top-level window costs
    # two seconds unless Wine manages the windows itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
    # Both dialog fonts must render Japanese whatever the locale.
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d IPAexGothic /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ ゴシック' /t REG_SZ /d IPAexGothic /f </dev/null >/dev/null 2>&1
    # A crash ends the program instead of waiting in Wine's debugger for ever.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d false /f </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.vellisk-ready"
}

first=$1
shift
made_first=0
if [ ! -f "$first/.vellisk-ready" ]; then
    setup_prefix "$first"
    made_first=1
fi
add_marlett "$first"
for prefix in "$@"; do
    if [ -f "$prefix/.vellisk-ready" ]; then
        add_marlett "$prefix"
        continue
    fi
    if [ "$made_first" = 1 ]; then
        rm -rf "$prefix"
        cp -a "$first" "$prefix"
    else
        setup_prefix "$prefix"
    fi
done
