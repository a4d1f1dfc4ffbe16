# Helpers the cluster tests source: tiny inputs, a serial render to compare with, and
# the comparison. Each test runs in a fresh folder of its own ($work) and passes every
# name quoted.

# fail MESSAGE: ends the test as failed.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make_inputs DIR: a 2 s 160x90 25 fps background with a key frame every 10 frames
# (so that segments can begin inside it), an overlay picture and a document that moves,
# scales and turns the overlay and fades it in and out, so that every frame depends on
# its time. The names have spaces and a leading dash; callers pass them as such.
make_inputs() {
  local dir=$1
  mkdir -p "$dir"
  ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=s=160x90:r=25:d=2 -c:v libx264 -g 10 \
    -pix_fmt yuv420p "$dir/-back ground.mp4" || fail "ffmpeg could not make the background"
  ffmpeg -v error -nostdin -y -f lavfi -i "smptebars=s=48x32" -frames:v 1 \
    "$dir/over lay.png" || fail "ffmpeg could not make the overlay"
  cat >"$dir/-a document.xml" <<'XML'
<overlay StartTime="0" EndTime="2" centerx="80" centery="45" AlphaTransparency="255">
  <Move Path="0 30 45  2 130 45"/>
  <Scale Units="0 0.5  2 1.2"/>
  <Rotate Units="0 0  2 270"/>
  <VideoComposeBegin Time="0.5" effectid="20"/>
  <VideoComposeEnd Time="0.5" effectid="26"/>
</overlay>
XML
}

# render_serial TOOL DIR OUT: the render of make_inputs' files in one piece.
render_serial() {
  local tool=$1 dir=$2 out=$3
  "$tool" render "$dir/-a document.xml" --background "$dir/-back ground.mp4" --overlay "$dir/over lay.png" \
    -o "$out" --quiet || fail "the serial render failed"
}

# frame_times FILE: the presentation time of every video frame, one a line (ffprobe
# puts a frame's side data on lines of their own, which are dropped).
frame_times() {
  ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "$1" |
    awk -F, '$1 ~ /^-?[0-9]/ { print $1 }'
}

# min_psnr A B: the lowest luma-and-chroma PSNR of any frame of A against the same
# frame of B, in dB ("inf" for identical pictures).
min_psnr() {
  local stats
  stats=$(ffmpeg -v error -nostdin -i "$1" -i "$2" -lavfi "[0:v][1:v]psnr=stats_file=-" -f null - 2>/dev/null) ||
    return 1
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^psnr_avg:/) { v = substr($i, 10); if (v == "inf") v = 1000;
         if (min == "" || v + 0 < min) min = v + 0 } } END { if (min == "") exit 1; print min }' <<<"$stats"
}

# expect_same_render JOINED SERIAL: the same frames at the same times, and every picture
# within the encoder's tolerance of the serial one. The parts are encoded apart, so the
# frames right after a seam differ from the serial encode's by the encoder's choices only.
expect_same_render() {
  local joined=$1 serial=$2 a b psnr
  [ -s "$joined" ] || fail "$joined: not written"
  a=$(frame_times "$joined") || fail "ffprobe cannot read $joined"
  b=$(frame_times "$serial") || fail "ffprobe cannot read $serial"
  [ -n "$b" ] || fail "$serial: no frames"
  [ "$(wc -l <<<"$a")" -eq "$(wc -l <<<"$b")" ] ||
    fail "$joined has $(wc -l <<<"$a") frames, the serial render $(wc -l <<<"$b")"
  [ "$a" = "$b" ] || fail "$joined: the frames' times differ from the serial render's: $(diff <(echo "$a") <(echo "$b") | head -n 6 | tr '\n' ' ')"
  psnr=$(min_psnr "$joined" "$serial") || fail "ffmpeg cannot compare $joined with $serial"
  awk -v p="$psnr" -v t="$PSNR_FLOOR" 'BEGIN { exit !(p >= t) }' ||
    fail "$joined: a frame is $psnr dB from the serial render's (at least $PSNR_FLOOR dB expected)"
  echo "joined render: $(wc -l <<<"$a") frames, times as the serial render's, lowest PSNR $psnr dB"
}

# Two independent x264 encodes of one picture at the writer's quality agree far above
# this; a wrong frame (another time, a missing overlay) falls far below it.
PSNR_FLOOR=35
