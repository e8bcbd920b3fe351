; The Windows installer of listbox-items (makensis, from tools/windows/package.py, which defines
; VERSION, VENDOR, COPYRIGHT, DESCRIPTION, HOMEPAGE, DIST (the folder the zip is made of too),
; ICON, FILES (a header with the File, Delete and in-use probe lines of that folder's files),
; OUTFILE, and SIGN when the downloads are signed: a command that signs the file named after it
; in place, which signs the uninstaller as it is written and the setup.exe once it is made).
;
; A per-user install: no administrator is asked for. It goes to
; %LOCALAPPDATA%\Programs\listbox-items (the user may choose another folder), adds a Start-menu
; shortcut for that user and an entry in Apps & features (HKCU), from which the uninstaller
; removes exactly the files it installed, the shortcut and the entry. It refuses Windows
; older than 10. Silent: setup.exe /S [/D=<folder>]; uninstall.exe /S.
;
; Neither the setup nor the uninstaller changes anything while the program runs from the
; folder (its exe and DLLs cannot be replaced or deleted then): clicked through, a box asks to
; close it, with Retry and Cancel; silent, or on Cancel, they end with exit code 3. The check
; opens each file of the folder for writing before the first change.
;
; Exit codes: 0 done, 1 Windows older than 10 (and NSIS's own for a Cancel of the wizard), 2
; NSIS's own for an error (a file that could not be written), 3 the program is running.
Unicode true
ManifestSupportedOS Win10
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; No file times in the installer: the installed files get the time of the install, and two
; builds of one folder give the same setup.exe.
SetDateSave off
; A file that cannot be written stops the install (Retry or Cancel), never skipped.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include FileFunc.nsh

!define APP "listbox-items"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
; The uninstaller is written from the setup.exe and carries the same version resource.
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} setup and uninstaller"
VIAddVersionKey /LANG=1033 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${APP} ${VERSION} for you: it needs no administrator and changes nothing outside its own folder, its Start-menu shortcut and its Apps & features entry.$\r$\n$\r$\n$_CLICK"
; A free licence, to read rather than to agree to: Next, not I Agree.
!define MUI_LICENSEPAGE_TEXT_TOP "${APP} is free software under the MIT licence, and so are the parts it carries, each under its own licence."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Nothing here needs your agreement to install or use ${APP}. The same text is in LICENSE.txt in the program's folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\listbox-items.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${DIST}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes ${APP} from the folder below: the files it installed there, its Start-menu shortcut and its Apps & features entry. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!ifdef SIGN
    ; Each is run on the file as makensis writes it; a failure stops makensis. SIGN is a shell
    ; command, its words quoted with single quotes where they need it.
    !uninstfinalize `${SIGN} "%1"` = 0
    !finalize `${SIGN} "%1"` = 0
!endif

!macro RequireWindows10
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_OK|MB_ICONSTOP "${APP} needs Windows 10 or later (64-bit or 32-bit). This Windows is older: nothing was changed." /SD IDOK
        SetErrorLevel 1
        Quit
    ${EndIf}
!macroend

!include "${FILES}"

; Waits until no file of the folder is in use: $0 is left empty when none is; otherwise it names
; the first such file, and a box asks to close the program (Retry looks again). Silent, or on
; Cancel: exit code 3, before anything is changed.
!macro EnsureNotRunning un
Function ${un}EnsureNotRunning
    ${Do}
        StrCpy $0 ""
        !insertmacro ProbeFiles
        ${If} $0 == ""
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP} is running from $INSTDIR, so its files cannot be changed.$\r$\n$\r$\nClose ${APP}, then click Retry. Cancel leaves everything as it is." /SD IDCANCEL IDRETRY retry
        SetErrorLevel 3
        Quit
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro EnsureNotRunning ""
!insertmacro EnsureNotRunning "un."

Function .onInit
    !insertmacro RequireWindows10
    SetShellVarContext current
FunctionEnd

; Clicked through: asked once the folder is chosen, while the user can still go back.
Function DirectoryLeave
    Call EnsureNotRunning
FunctionEnd

; Apps & features runs the uninstaller in its folder ("_?=" given), where it checks first, so
; that a silent uninstall ends with 3 while the program runs; then it hands over to itself
; without "_?=", which runs on from a copy in the temporary folder, as NSIS's uninstallers do,
; so that uninstall.exe can be deleted. That copy checks again.
Function un.onInit
    SetShellVarContext current
    Call un.EnsureNotRunning
    ${If} $EXEDIR == $INSTDIR
        ${GetParameters} $1
        Exec '"$INSTDIR\uninstall.exe" $1'
        SetErrorLevel 0
        Quit
    ${EndIf}
FunctionEnd

Section "Install"
    ; Silent setups have no pages; and the program may have been started since.
    Call EnsureNotRunning
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\listbox-items.exe" "" "$INSTDIR\listbox-items.exe" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
    ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\listbox-items.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$3$2$1"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${APP}.lnk"
    !insertmacro UninstallFiles
    ; The uninstall.exe that handed over may take a moment to end.
    StrCpy $1 0
    ${Do}
        ClearErrors
        Delete "$INSTDIR\uninstall.exe"
        ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
        ${OrIf} $1 >= 50
            ${Break}
        ${EndIf}
        Sleep 100
        IntOp $1 $1 + 1
    ${Loop}
    ; Only folders left empty go: a folder the user chose that holds other files stays.
    RMDir "$INSTDIR"
    ; The per-user programs folder that the install may have made, if no other program is in it.
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
