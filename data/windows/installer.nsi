; The Windows installer: Varnelle-VERSION-setup.exe, made by makensis on Linux (data/windows/
; CMakeLists.txt gives the defines). It installs for every user of the machine, into Program
; Files, so the keys it writes are HKLM's: the programs sit where only an administrator can
; change them, and each user's settings stay that user's own (HKCU\Software\Varnelle, never
; touched here). `/S` installs or uninstalls silently; `/D=FOLDER` (last on the command line)
; chooses the folder.
;   makensis -DVERSION=1.2.3 -DFILES=FOLDER -DOUTFILE=SETUP.EXE installer.nsi
; FOLDER holds what is installed: varnelle.exe, varnelle-cli.exe and commands.rtf.

!ifndef VERSION | FILES | OUTFILE
  !error "makensis needs -DVERSION=, -DFILES= and -DOUTFILE="
!endif

; A 64-bit installer for 64-bit programs: it sees the 64-bit Program Files and registry as they
; are, and runs under a 64-bit-only Wine.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnelle"
!define CLASSES "Software\Classes"

Name "Varnelle"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Varnelle"
; An update goes where the previous version is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Varnelle ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Varnelle"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Varnelle installer"
VIAddVersionKey "LegalCopyright" "Varnelle's authors"

!include "MUI2.nsh"
; No "Run Varnelle" at the end: started by the installer, it would run with the administrator's
; rights, and remember its settings as the administrator's.
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; "Open with" for one extension: the program's own ProgID is listed beside whatever program
; opens the extension by default, which stays the default.
!macro OPEN_WITH EXTENSION PROGID DESCRIPTION
  WriteRegStr HKLM "${CLASSES}\${PROGID}" "" "${DESCRIPTION}"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\varnelle.exe,0"
  WriteRegStr HKLM "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\varnelle.exe" "%1"'
  WriteRegNone HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  WriteRegStr HKLM "${CLASSES}\Applications\varnelle.exe\SupportedTypes" "${EXTENSION}" ""
!macroend
!macro UN_OPEN_WITH EXTENSION PROGID
  DeleteRegKey HKLM "${CLASSES}\${PROGID}"
  DeleteRegValue HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids" "${PROGID}"
  ; The extension's keys go only if nothing else is in them: another program's entries and the
  ; user's own choice stay.
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${EXTENSION}"
!macroend

Section "Varnelle"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${FILES}\varnelle.exe"
  File "${FILES}\varnelle-cli.exe"
  File "${FILES}\commands.rtf"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the program in its folder, beside the commands document.
  CreateShortcut "$SMPROGRAMS\Varnelle.lnk" "$INSTDIR\varnelle.exe" "" "$INSTDIR\varnelle.exe" 0 \
    SW_SHOWNORMAL "" "Edit the texts of Baldur's Gate items"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Varnelle"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Varnelle"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\varnelle.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  WriteRegStr HKLM "${CLASSES}\Applications\varnelle.exe" "FriendlyAppName" "Varnelle"
  WriteRegStr HKLM "${CLASSES}\Applications\varnelle.exe\shell\open\command" "" \
    '"$INSTDIR\varnelle.exe" "%1"'
  !insertmacro OPEN_WITH ".itm" "Varnelle.Item" "Baldur's Gate item"
  !insertmacro OPEN_WITH ".kpx" "Varnelle.Package" "Varnelle item package"
  ; SHCNE_ASSOCCHANGED: Explorer reads the new "Open with" entries at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Varnelle.lnk"
  !insertmacro UN_OPEN_WITH ".itm" "Varnelle.Item"
  !insertmacro UN_OPEN_WITH ".kpx" "Varnelle.Package"
  DeleteRegKey HKLM "${CLASSES}\Applications\varnelle.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; Only the files installed, never the folder's other contents: a user may have put their own
  ; files there, or chosen a folder that held others.
  Delete "$INSTDIR\varnelle.exe"
  Delete "$INSTDIR\varnelle-cli.exe"
  Delete "$INSTDIR\commands.rtf"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
