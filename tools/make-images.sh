#!/usr/bin/env bash
# Regenerates the program's two images with ImageMagick's convert:
#   pic/loading.gif     the busy spinner, 100 x 100, 12 frames, transparent background
#   resource/logo.png   the logo, 256 x 256, also the desktop icon
# The images are committed; run this only to change them. Needs imagemagick and
# fonts-dejavu-core (apt-get install imagemagick fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")/.."

frames=12
size=100
centre=50
orbit=36       # distance of a dot's centre from the middle
dot=7          # dot radius
# Dots fade from the head colour towards a light grey. GIF transparency is
# all-or-nothing, so the fade is done in colour, never in alpha, and the dots
# are drawn without anti-aliasing to keep their edges free of a grey fringe.
head=(31 95 168)
tail=(205 214 224)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((f = 0; f < frames; f++)); do
    draw=()
    for ((d = 0; d < frames; d++)); do
        # The dot at position f is the head; the half circle behind it fades out.
        age=$(( (f - d + frames) % frames ))
        read -r x y r g b < <(awk -v d="$d" -v n="$frames" -v c="$centre" -v o="$orbit" \
            -v age="$age" -v hr="${head[0]}" -v hg="${head[1]}" -v hb="${head[2]}" \
            -v tr="${tail[0]}" -v tg="${tail[1]}" -v tb="${tail[2]}" 'BEGIN {
                a = 2 * 3.14159265358979 * d / n - 3.14159265358979 / 2;
                t = age / (n / 2); if (t > 1) t = 1;
                printf "%.1f %.1f %d %d %d\n", c + o * cos(a), c + o * sin(a),
                    hr + (tr - hr) * t, hg + (tg - hg) * t, hb + (tb - hb) * t }')
        edge=$(awk -v x="$x" -v r="$dot" 'BEGIN { printf "%.1f", x + r }')
        draw+=(-fill "rgb($r,$g,$b)" -draw "circle $x,$y $edge,$y")
    done
    convert -size ${size}x${size} xc:none +antialias "${draw[@]}" \
        "$work/frame$(printf %02d "$f").png"
done

mkdir -p pic resource
convert -delay 8 -dispose Background -loop 0 "$work"/frame*.png \
    -layers OptimizeTransparency +remap pic/loading.gif

convert -size 256x256 xc:none \
    -fill '#1f5fa8' -draw 'roundrectangle 8,8 247,247 44,44' \
    -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 92 -gravity center -annotate +0+4 'ZEL' \
    -depth 8 -strip -define png:exclude-chunks=date,time resource/logo.png

echo "wrote pic/loading.gif and resource/logo.png"
