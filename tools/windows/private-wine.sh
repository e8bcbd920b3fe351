# Sourced by tools/test-windows.sh: a Wine of its own for one run.
#
# start_private_wine <work dir>: a 32-bit Wine prefix in <work dir>/prefix (exported as
# WINEPREFIX; WINEARCH=win32, WINEDEBUG=-all, no Mono or Gecko installers), with Debian's
# Liberation and DejaVu fonts in its Fonts folder and the Windows UI fonts (Segoe UI, Tahoma,
# MS Shell Dlg, Arial, ...) substituted by their metric-compatible Liberation fonts, so that
# the program's captions are drawn as on Windows rather than in a serif fallback. Without a
# window manager, Wine frames the windows itself, as Windows does (X11 driver "Managed"="N";
# Wine's own fonts, fonts-wine, draw the caption buttons). Starts a
# wineserver that stays up for the run (stop_private_wine ends it). Needs DISPLAY set.
start_private_wine() {
    local work=$1
    export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset WINELOADER WINESERVER
    wineboot -i > "$work/wineboot.log" 2>&1
    local fonts=$WINEPREFIX/drive_c/windows/Fonts font
    mkdir -p "$fonts"
    for font in /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf \
            /usr/share/wine/fonts/marlett.ttf; do
        [ -f "$font" ] && ln -sf "$font" "$fonts/"
    done
    local sans="Liberation Sans" reg=$work/fonts.reg name
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
        for name in "Segoe UI" Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "MS Sans Serif" \
                "Microsoft Sans Serif" Arial Verdana; do
            printf '"%s"="%s"\r\n' "$name" "$sans"
        done
        printf '"Times New Roman"="Liberation Serif"\r\n"Courier New"="Liberation Mono"\r\n'
        printf '"Consolas"="Liberation Mono"\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n"Decorated"="Y"\r\n'
    } > "$reg"
    wine regedit /S "$(winepath -w "$reg")" >> "$work/wineboot.log" 2>&1
    wineserver -w
    # One server for every program of the run: each start is quicker, the fonts are read once.
    wineserver -p
}

stop_private_wine() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
}
