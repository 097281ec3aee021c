#!/usr/bin/python3
"""Writes the files that once made loading or layout hang into WORKDIR (default
/tmp/tinora-bench/layout): tall pictures and placeholders past the layout's fixed-point
limit, many line breaks in one paragraph, long runs without a break opportunity, a 50 MB
plain-text file on one line, and many runs switching among thousands of fonts."""
import os
import struct
import sys
import zlib

work = sys.argv[1] if len(sys.argv) > 1 else "/tmp/tinora-bench/layout"
os.makedirs(work, exist_ok=True)


def write(name, data):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        with open(path, "wb") as out:
            out.write(data)


def png_1x1():
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"\0\x80\x80\x80")
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels)
            + chunk(b"IEND", b""))


placeholder = b"{\\pict\\wmetafile8\\picw2000000\\pich2000000\\picwgoal31680\\pichgoal31680 0102}"
write("placeholders4000.rtf", b"{\\rtf1\\ansi " + placeholder * 4000 + b"\\par}")
picture = (b"{\\pict\\pngblip\\picw1\\pich1\\picwgoal1440\\pichgoal15840 "
           + png_1x1().hex().encode() + b"}")
write("pictures8000.rtf", b"{\\rtf1\\ansi " + picture * 8000 + b"\\par}")
write("lines500k.rtf", b"{\\rtf1\\ansi " + b"a\\line " * 500000 + b"\\par}")
for kilobytes in (100, 200, 400, 800):
    write("word%dk.txt" % kilobytes, b"x" * (kilobytes * 1000))
write("nul10m.txt", b"\0" * 10_000_000)
words = b"lorem ipsum dolor sit amet consectetur adipiscing elit "
write("oneline50m.txt", words * (50_000_000 // len(words)))
fonts = b"".join(b"{\\f%d\\fswiss Font%d;}" % (i, i) for i in range(4096))
runs = b"".join(b"{\\f%d x}" % (i % 4096) for i in range(200000))
write("fonts4096.rtf", b"{\\rtf1\\ansi{\\fonttbl" + fonts + b"}" + runs + b"\\par}")
print(work)
