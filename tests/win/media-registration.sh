#!/usr/bin/env bash
# Under Wine: regsvr32 writes every registry entry of the media library, read back here
# with `reg query`; with both libraries registered, a JScript and a VBScript client make
# the overlay draw into frames of the media library; `regsvr32 /u` removes exactly the
# media entries (the key CLSID stays), after which a script can no longer make a frame.
#   media-registration.sh BIN_DIR SCRIPT_DIR   (WINEPREFIX and friends set by the caller)
set -uo pipefail
bin=$1
scripts=$2
media=$(winepath -w "$bin/OrbelMedia.dll")
overlay=$(winepath -w "$bin/OrbelVideoOverlay.dll")
. "$scripts/registry-checks.sh"

# Name and class identifier of every media class.
classes=(
  "VideoFrame {D65B8ED6-6596-40D9-9FF7-882E7C8DE67C}"
  "FrameCompositor {FBFD16E1-1C69-494B-AE82-0A69E517F4F9}"
  "VideoFormat {B4854EB8-FF82-4F3C-82EE-44B917F28F2E}"
  "FrameConverter {783F12A1-23DD-48BB-A889-33F1BE95DB7D}"
  "ImageEffects {EA0E260A-655C-4388-8D86-0F3E69D93884}"
)

wine regsvr32 /s "$media" || fail "regsvr32 OrbelMedia.dll exit $?"
wine regsvr32 /s "$overlay" || fail "regsvr32 OrbelVideoOverlay.dll exit $?"

for entry in "${classes[@]}"; do
  read -r name clsid <<<"$entry"
  progid="OrbelMedia.$name"
  class="HKCR\\CLSID\\$clsid"
  value "HKCR\\$progid.1" "" "C$name Object"
  value "HKCR\\$progid.1\\CLSID" "" "$clsid"
  value "HKCR\\$progid" "" "C$name Object"
  value "HKCR\\$progid\\CLSID" "" "$clsid"
  value "HKCR\\$progid\\CurVer" "" "$progid.1"
  value "$class" "" "C$name Object"
  value "$class\\ProgID" "" "$progid.1"
  value "$class\\VersionIndependentProgID" "" "$progid"
  value "$class\\InprocServer32" "" "$media"
  value "$class\\InprocServer32" ThreadingModel "Both"
done

# Script clients make the overlay draw and read the result back.
client 0 "$scripts/DrawScriptClient.js"
client 0 "$scripts/DrawScriptClient.vbs"

wine regsvr32 /u /s "$media" || fail "regsvr32 /u OrbelMedia.dll exit $?"
present "HKCR\\CLSID"
for entry in "${classes[@]}"; do
  read -r name clsid <<<"$entry"
  for key in "HKCR\\OrbelMedia.$name.1" "HKCR\\OrbelMedia.$name" "HKCR\\CLSID\\$clsid"; do
    absent "$key"
  done
done
# The overlay server's entries are not the media library's to remove.
value "HKCR\\OrbelVideoOverlay.VideoOverlay" "" "CVideoOverlay Object"
# Step 3 of each client makes the first frame, which is no longer registered.
client 3 "$scripts/DrawScriptClient.js"
client 3 "$scripts/DrawScriptClient.vbs"
# A second unregistration finds nothing to remove and succeeds.
wine regsvr32 /u /s "$media" || fail "second regsvr32 /u OrbelMedia.dll exit $?"
wine regsvr32 /u /s "$overlay" || fail "regsvr32 /u OrbelVideoOverlay.dll exit $?"

echo "$failures failures"
[ "$failures" -eq 0 ]
