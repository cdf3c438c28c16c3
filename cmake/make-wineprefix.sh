#!/usr/bin/env bash
# Makes the Wine prefix once. Callers hold the build folder's lock.
set -euo pipefail
prefix=$1
[ -f "$prefix/.vellisk-ready" ] && exit 0

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" WINEARCH=win32
rm -rf "$prefix"
# wineboot returns before the set-up has finished: wait for the server to go.
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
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
