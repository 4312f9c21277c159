; The Windows installer of the window and vellora-trim, packed from the folder
; deploy.ps1 fills. Inno Setup 6.3 or later:
;   iscc /DVersion=1.0.0.1 packaging\windows\vellora.iss
;   iscc /DVersion=1.0.0.1 "/DStaging=C:\src\vellora\build-windows-mingw-qt\staging" packaging\windows\vellora.iss
; A relative Staging is taken from this script's folder.
; The version is the project's (project(... VERSION) in CMakeLists.txt).
;
; The program goes into Program Files, which users may not write into, so
; it counts as installed and keeps each user's Vellora.ini and
; VelloraFrames.txt in %APPDATA%\Vellora; uninstalling leaves them there.
; A copy of the staging folder unpacked anywhere writable is portable and
; keeps them beside vellora.exe.

#ifndef Version
  #error Give the version: iscc /DVersion=1.0.0.1 ...
#endif
#ifndef Staging
  #define Staging "..\..\build-windows-msvc\staging"
#endif

[Setup]
AppId={{BF340260-1D17-4D3F-A91D-271DD6D4AC40}
AppName=Vellora
AppVersion={#Version}
AppVerName=Vellora {#Version}
AppPublisher=Vellora
VersionInfoVersion={#Version}
DefaultDirName={autopf}\Vellora
DisableProgramGroupPage=yes
; Per-user installs would land in a folder the user may write into, where
; the program takes itself for a portable copy.
PrivilegesRequired=admin
ArchitecturesAllowed=x64compatible
ArchitecturesInstallIn64BitMode=x64compatible
ChangesAssociations=yes
UninstallDisplayIcon={app}\vellora.exe
UninstallDisplayName=Vellora {#Version}
OutputDir={#Staging}\..
OutputBaseFilename=vellora-{#Version}-setup
Compression=lzma2
SolidCompression=yes
WizardStyle=modern

[Languages]
Name: "ru"; MessagesFile: "compiler:Languages\Russian.isl"
Name: "en"; MessagesFile: "compiler:Default.isl"

[CustomMessages]
ru.AppTitle=Веллора
en.AppTitle=Vellora
ru.AppComment=Обрезка полей сканов плёнки в 8- и 16-битных TIFF без потерь
en.AppComment=Lossless trimming of 8- and 16-bit TIFF film scans
ru.TiffFile=Изображение TIFF
en.TiffFile=TIFF image
ru.InstallingRuntime=Установка библиотек Visual C++...
en.InstallingRuntime=Installing the Visual C++ run-time libraries...

[Files]
Source: "{#Staging}\*"; DestDir: "{app}"; Excludes: "vc_redist*.exe"; Flags: ignoreversion recursesubdirs createallsubdirs
; windeployqt puts the MSVC run-time's installer beside an MSVC build; a
; MinGW build carries its run-time libraries as DLLs instead.
Source: "{#Staging}\vc_redist.x64.exe"; DestDir: "{tmp}"; Flags: deleteafterinstall skipifsourcedoesntexist

[Icons]
Name: "{autoprograms}\{cm:AppTitle}"; Filename: "{app}\vellora.exe"; Comment: "{cm:AppComment}"

[Registry]
; "Open with" for .tif and .tiff, never the default program: the extensions'
; own default values stay as they were.
Root: HKA; Subkey: "Software\Classes\Vellora.tiff"; ValueType: string; ValueName: ""; ValueData: "{cm:TiffFile}"; Flags: uninsdeletekey
Root: HKA; Subkey: "Software\Classes\Vellora.tiff\DefaultIcon"; ValueType: string; ValueName: ""; ValueData: "{app}\vellora.exe,0"
Root: HKA; Subkey: "Software\Classes\Vellora.tiff\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\vellora.exe"" ""%1"""
Root: HKA; Subkey: "Software\Classes\.tif\OpenWithProgids"; ValueType: string; ValueName: "Vellora.tiff"; ValueData: ""; Flags: uninsdeletevalue
Root: HKA; Subkey: "Software\Classes\.tiff\OpenWithProgids"; ValueType: string; ValueName: "Vellora.tiff"; ValueData: ""; Flags: uninsdeletevalue
Root: HKA; Subkey: "Software\Classes\Applications\vellora.exe"; ValueType: string; ValueName: "FriendlyAppName"; ValueData: "{cm:AppTitle}"; Flags: uninsdeletekey
Root: HKA; Subkey: "Software\Classes\Applications\vellora.exe\SupportedTypes"; ValueType: string; ValueName: ".tif"; ValueData: ""
Root: HKA; Subkey: "Software\Classes\Applications\vellora.exe\SupportedTypes"; ValueType: string; ValueName: ".tiff"; ValueData: ""
Root: HKA; Subkey: "Software\Classes\Applications\vellora.exe\shell\open\command"; ValueType: string; ValueName: ""; ValueData: """{app}\vellora.exe"" ""%1"""

[Run]
Filename: "{tmp}\vc_redist.x64.exe"; Parameters: "/install /quiet /norestart"; StatusMsg: "{cm:InstallingRuntime}"; Check: RuntimeInstallerShipped; Flags: waituntilterminated
Filename: "{app}\vellora.exe"; Description: "{cm:LaunchProgram,{cm:AppTitle}}"; Flags: nowait postinstall skipifsilent

[Code]
function RuntimeInstallerShipped: Boolean;
begin
  Result := FileExists(ExpandConstant('{tmp}\vc_redist.x64.exe'));
end;
