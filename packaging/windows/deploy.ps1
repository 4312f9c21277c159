<#
.SYNOPSIS
Gathers the window, vellora-trim and what they need at run time into one
folder: the folder the installer packs, and a portable copy as it stands.

.EXAMPLE
powershell -ExecutionPolicy Bypass -File packaging\windows\deploy.ps1 -BuildDir build-windows-msvc
#>
param(
    # The build tree of the windows-msvc or windows-mingw-qt preset.
    [Parameter(Mandatory = $true)] [string] $BuildDir,
    [string] $Config = "Release",
    # Emptied first; default: <BuildDir>\staging.
    [string] $Staging = ""
)
$ErrorActionPreference = "Stop"

function Find-QtTool([string] $name) {
    if ($env:QTDIR -and (Test-Path (Join-Path $env:QTDIR "bin\$name.exe"))) {
        return (Join-Path $env:QTDIR "bin\$name.exe")
    }
    $onPath = Get-Command $name -ErrorAction SilentlyContinue
    if ($onPath) { return $onPath.Source }
    throw "$name.exe not found: set QTDIR to the Qt kit (C:\Qt\6.x.y\msvc2022_64) or put its bin on PATH"
}

# A multi-configuration generator (Visual Studio) puts the programs into a
# folder named after the configuration; Ninja does not.
$programFolder = @((Join-Path $BuildDir "ui\$Config"), (Join-Path $BuildDir "ui")) |
    Where-Object { Test-Path (Join-Path $_ "vellora.exe") } | Select-Object -First 1
if (-not $programFolder) { throw "No vellora.exe under $BuildDir\ui: build the $Config configuration first" }
if (-not (Test-Path (Join-Path $programFolder "vellora-trim.exe"))) {
    throw "No vellora-trim.exe beside $programFolder\vellora.exe"
}

if (-not $Staging) { $Staging = Join-Path $BuildDir "staging" }
if (Test-Path $Staging) { Remove-Item -Recurse -Force $Staging }
New-Item -ItemType Directory -Path $Staging | Out-Null

Copy-Item (Join-Path $programFolder "vellora.exe") $Staging
Copy-Item (Join-Path $programFolder "vellora-trim.exe") $Staging
# Libraries a package manager copied beside the programs (a libdeflate DLL
# from a dynamic vcpkg triplet); a static libdeflate leaves none.
Get-ChildItem -Path $programFolder -Filter *.dll | Copy-Item -Destination $Staging

# Qt's libraries and plugins (the platform, the styles, the SVG image format
# and icon engine the buttons need) and the compiler's run-time libraries.
# The window draws with the raster engine: no software OpenGL, no shader
# compiler.
$windeployqt = Find-QtTool "windeployqt"
$mode = if ($Config -eq "Debug") { "--debug" } else { "--release" }
& $windeployqt $mode --no-translations --no-opengl-sw --no-system-d3d-compiler (Join-Path $Staging "vellora.exe")
if ($LASTEXITCODE -ne 0) { throw "windeployqt failed with status $LASTEXITCODE" }
# windeployqt finds MSVC's run-time installer through VCINSTALLDIR and
# MinGW's DLLs through PATH; without either the copy runs only where the
# run-time happens to be installed.
if (-not (Get-ChildItem -Path $Staging -Include "vc_redist*.exe", "libstdc++-6.dll" -Recurse)) {
    Write-Warning "No compiler run-time staged: run this from a Developer PowerShell for VS 2022, or with the MinGW bin on PATH"
}

# The program speaks Russian and loads Qt's own Russian texts (dialog
# buttons, edit menus) from the translations folder beside it, which a
# deployed Qt takes for its prefix.
$translations = ""
$qtpaths = Join-Path (Split-Path $windeployqt -Parent) "qtpaths.exe"
try {
    if (Test-Path $qtpaths) { $translations = (& $qtpaths --query QT_INSTALL_TRANSLATIONS | Out-String).Trim() }
} catch { $translations = "" }
if (-not $translations -or -not (Test-Path -LiteralPath $translations -ErrorAction SilentlyContinue)) {
    $translations = Join-Path (Split-Path (Split-Path $windeployqt -Parent) -Parent) "translations"
}
$russian = Join-Path $translations "qtbase_ru.qm"
if (-not (Test-Path $russian)) { throw "No qtbase_ru.qm in ${translations}; install the kit's translations" }
New-Item -ItemType Directory -Path (Join-Path $Staging "translations") | Out-Null
Copy-Item $russian (Join-Path $Staging "translations")

Write-Host "Staged in $Staging"
