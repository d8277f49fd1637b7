; SPDX-License-Identifier: MIT
; strview's installer for Windows: one user's, without an administrator's
; rights. It puts the programs in %LOCALAPPDATA%\Programs\strview, a Start
; menu entry for the window, and makes STR and WAD files open in strview with
; its icon; the uninstaller takes all of that away again, and the file types
; only where they are still strview's.
;
; makensis -DVERSION=0.1.0 -DSTAGE=folder-of-the-files -DOUTFILE=setup.exe
;   [-DWINDOW] strview.nsi      (WINDOW: strview.exe is among the files)

; A 64-bit installer for 64-bit programs: it runs where they run, wine64 too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "LogicLib.nsh"

!define KEY_UNINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\strview"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "strview ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\strview"
InstallDirRegKey HKCU "${KEY_UNINSTALL}" "InstallLocation"
Icon "${STAGE}\..\strview.ico"
UninstallIcon "${STAGE}\..\strview.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "strview"
VIAddVersionKey "FileDescription" "strview ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "strview"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026-2027 the strview developers, MIT licence"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; A file type of strview's: .EXT names the type strview.EXT, whose icon is
; strview's and whose Open is strview's; also offered under "Open with".
!macro FileType EXT DESCRIPTION
  WriteRegStr HKCU "Software\Classes\.${EXT}" "" "strview.${EXT}"
  WriteRegStr HKCU "Software\Classes\.${EXT}\OpenWithProgids" "strview.${EXT}" ""
  WriteRegStr HKCU "Software\Classes\strview.${EXT}" "" "${DESCRIPTION}"
  WriteRegStr HKCU "Software\Classes\strview.${EXT}\DefaultIcon" "" '"$INSTDIR\strview.exe",0'
  WriteRegStr HKCU "Software\Classes\strview.${EXT}\shell\open\command" "" '"$INSTDIR\strview.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\Applications\strview.exe\SupportedTypes" ".${EXT}" ""
!macroend

; Takes the type away; .EXT itself only where it still names strview's type
; (another program may have taken it since) and nothing else is left in it.
!macro RemoveFileType EXT
  DeleteRegKey HKCU "Software\Classes\strview.${EXT}"
  DeleteRegValue HKCU "Software\Classes\.${EXT}\OpenWithProgids" "strview.${EXT}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.${EXT}\OpenWithProgids"
  ReadRegStr $0 HKCU "Software\Classes\.${EXT}" ""
  ${If} $0 == "strview.${EXT}"
    DeleteRegValue HKCU "Software\Classes\.${EXT}" ""
  ${EndIf}
  DeleteRegKey /ifempty HKCU "Software\Classes\.${EXT}"
!macroend

Section "strview"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef WINDOW
  CreateShortcut "$SMPROGRAMS\strview.lnk" "$INSTDIR\strview.exe" "" "$INSTDIR\strview.exe" 0
  WriteRegStr HKCU "Software\Classes\Applications\strview.exe" "FriendlyAppName" "strview"
  WriteRegStr HKCU "Software\Classes\Applications\strview.exe\shell\open\command" "" '"$INSTDIR\strview.exe" "%1"'
  !insertmacro FileType str "STR picture"
  !insertmacro FileType wad "WAD picture"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
!endif

  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayName" "strview ${VERSION}"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "Publisher" "strview"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY_UNINSTALL}" "DisplayIcon" '"$INSTDIR\uninstall.exe",0'
  WriteRegStr HKCU "${KEY_UNINSTALL}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY_UNINSTALL}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY_UNINSTALL}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY_UNINSTALL}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\strview.lnk"
  !insertmacro RemoveFileType str
  !insertmacro RemoveFileType wad
  DeleteRegKey HKCU "Software\Classes\Applications\strview.exe"
  DeleteRegKey HKCU "${KEY_UNINSTALL}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  ; Only what the installer put there: a file of the user's own in the
  ; folder stays, and the folder with it.
  !include "${STAGE}\..\uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
