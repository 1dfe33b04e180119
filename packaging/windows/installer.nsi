; The installer for one user: into the user's own programs folder, with a Start menu entry and
; an entry among the installed programs, and no administrator rights asked. tools/package-windows
; gives VERSION, the program folder to install (FOLDER), the uninstaller's list of its files
; (FILES) and the installer's path (OUTFILE).
Unicode true
; Debian's makensis makes 32-bit installers unless told otherwise.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Reriruzazavariv"
Name "Reriruzazavariv"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Reriruzazavariv"
; What Windows shows in the installer file's properties.
VIAddVersionKey /LANG=1031 "ProductName" "Reriruzazavariv"
VIAddVersionKey /LANG=1031 "FileDescription" "Reriruzazavariv installieren"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GNU General Public License, Version 3"
VIProductVersion "${VERSION}.0.0"

!define MUI_FINISHPAGE_RUN "$INSTDIR\reriruzazavariv.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}/*"
    WriteUninstaller "$INSTDIR\Deinstallieren.exe"
    CreateShortcut "$SMPROGRAMS\Reriruzazavariv.lnk" "$INSTDIR\reriruzazavariv.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Reriruzazavariv"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Die Entwickler von Reriruzazavariv"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\reriruzazavariv.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Takes away what the installer put there; the settings file that the program wrote beside
; itself stays, with the folder around it, as the user's own.
Section "Uninstall"
    Delete "$SMPROGRAMS\Reriruzazavariv.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    !include "${FILES}"
    Delete "$INSTDIR\Deinstallieren.exe"
    RMDir "$INSTDIR"
SectionEnd
