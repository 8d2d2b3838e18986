; The Windows installer: the program in Program Files, a Start-menu entry, .webl scripts
; opened by the program, and an uninstaller listed under Apps & features.
; makensis -DVERSION=<x.y.z.w> -DPROGRAM=<path of Quillrun.exe> -DLICENSE=<text file> -DOUTFILE=<installer>
;   [-DCOMPRESSOR=zlib]
!include "MUI2.nsh"

; A 64-bit installer for the 64-bit program: Program Files and the registry without redirection.
Target amd64-unicode
Name "Quillrun ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillrun"
InstallDirRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillrun" "InstallLocation"
RequestExecutionLevel admin
!ifndef COMPRESSOR
  !define COMPRESSOR "/SOLID lzma" ; the smallest; the tests' installer takes the quicker zlib
!endif
SetCompressor ${COMPRESSOR}
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "Quillrun"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Quillrun installer"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 The Quillrun developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillrun"
!define PROG_ID "Quillrun.WebLScript"

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Quillrun"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=Quillrun.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Quillrun.lnk" "$INSTDIR\Quillrun.exe"

  ; .webl scripts open in the program; the icon is the program's own.
  WriteRegStr HKLM "Software\Classes\.webl" "" "${PROG_ID}"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "WebL script"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\Quillrun.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\Quillrun.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)' ; SHCNE_ASSOCCHANGED

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillrun"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quillrun developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillrun.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's settings (HKEY_CURRENT_USER\software\Quillrun) stay: they belong to the user.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quillrun.lnk"
  ; The association goes only while it is still this program's.
  ReadRegStr $0 HKLM "Software\Classes\.webl" ""
  StrCmp $0 "${PROG_ID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.webl"
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Quillrun.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
