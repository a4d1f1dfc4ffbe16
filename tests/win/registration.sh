#!/usr/bin/env bash
# Under Wine: regsvr32 writes every registry entry of the overlay server, read back here
# with `reg query`; a JScript client then creates the object by ProgID; `regsvr32 /u`
# removes every entry and leaves the keys AppID and CLSID.
#   registration.sh BIN_DIR SCRIPT_DIR   (WINEPREFIX and friends set by the caller)
set -uo pipefail
bin=$1
scripts=$2
dll=$(winepath -w "$bin/OrbelVideoOverlay.dll")
. "$scripts/registry-checks.sh"

clsid='{3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B557}'
libid='{DF946F37-5916-421F-9FF2-88E45B9DC0A2}'
iid='{904B797B-22F7-4A82-877B-599FCE373662}'
class="HKCR\\CLSID\\$clsid"

wine regsvr32 /s "$dll" || fail "regsvr32 exit $?"

value "HKCR\\AppID\\$libid" "" "OrbelVideoOverlay"
value "HKCR\\AppID\\OrbelVideoOverlay.DLL" AppID "$libid"
value "HKCR\\OrbelVideoOverlay.VideoOverlay.1" "" "CVideoOverlay Object"
value "HKCR\\OrbelVideoOverlay.VideoOverlay.1\\CLSID" "" "$clsid"
value "HKCR\\OrbelVideoOverlay.VideoOverlay" "" "CVideoOverlay Object"
value "HKCR\\OrbelVideoOverlay.VideoOverlay\\CLSID" "" "$clsid"
value "HKCR\\OrbelVideoOverlay.VideoOverlay\\CurVer" "" "OrbelVideoOverlay.VideoOverlay.1"
value "$class" "" "CVideoOverlay Object"
value "$class" AppID "$libid"
value "$class\\ProgID" "" "OrbelVideoOverlay.VideoOverlay.1"
value "$class\\VersionIndependentProgID" "" "OrbelVideoOverlay.VideoOverlay"
present "$class\\Programmable"
value "$class\\InprocServer32" "" "$dll"
value "$class\\InprocServer32" ThreadingModel "apartment"
value "$class\\TypeLib" "" "$libid"
value "HKCR\\TypeLib\\$libid\\1.0" "" "OrbelVideoOverlay 1.0 Type Library"
value "HKCR\\TypeLib\\$libid\\1.0\\0\\win32" "" "$dll"
value "HKCR\\Interface\\$iid" "" "IVideoOverlay"

# A script client: by ProgID, late-bound calls, and the errors of wrong calls.
client 0 "$scripts/ScriptClient.js"

wine regsvr32 /u /s "$dll" || fail "regsvr32 /u exit $?"
present "HKCR\\AppID"
present "HKCR\\CLSID"
for key in "HKCR\\AppID\\$libid" "HKCR\\AppID\\OrbelVideoOverlay.DLL" "HKCR\\OrbelVideoOverlay.VideoOverlay.1" \
           "HKCR\\OrbelVideoOverlay.VideoOverlay" "$class" "HKCR\\TypeLib\\$libid" "HKCR\\Interface\\$iid"; do
  absent "$key"
done
# A second unregistration finds nothing to remove and succeeds.
wine regsvr32 /u /s "$dll" || fail "second regsvr32 /u exit $?"

echo "$failures failures"
[ "$failures" -eq 0 ]
