#!/bin/bash
# png2ico.sh IN.png OUT.ico: an icon file holding the PNG image as it is
# (Windows reads PNG images inside .ico files since Vista).
set -e
png=$1
ico=$2
size=$(stat -c %s "$png")
# Width and height: the IHDR chunk's two 32-bit big-endian numbers at byte 16.
read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
if [ "$width" -gt 256 ] || [ "$height" -gt 256 ]; then
  echo "png2ico.sh: $png is larger than 256 x 256" >&2
  exit 1
fi
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
{
  le16 0; le16 1; le16 1                        # reserved, type icon, one image
  byte $((width % 256)); byte $((height % 256))  # 256 is written as 0
  byte 0; byte 0                                # no palette, reserved
  le16 1; le16 32                               # planes, bits per pixel
  le32 "$size"; le32 22                         # image bytes, where they start
  cat "$png"
} > "$ico"
