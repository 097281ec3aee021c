#!/usr/bin/python3
"""Writes an HTML document of N formatted paragraphs (for LibreOffice to turn into RTF)."""
import sys

count = int(sys.argv[1])
words = ["lorem", "ipsum", "dolor", "sit", "amet", "café", "naïve", "Ελληνικά", "Русский",
         "中文", "consectetur", "adipiscing", "elit", "sed", "do", "eiusmod", "tempor"]
fonts = ["Liberation Serif", "Liberation Sans", "Liberation Mono", "DejaVu Sans"]
colors = ["#ff0000", "#008000", "#0000ff", "#804000"]
aligns = ["left", "center", "right", "justify"]
out = ['<html><head><meta charset="utf-8"></head><body>']
for i in range(count):
    text = " ".join(words[(i + k) % len(words)] for k in range(12))
    out.append(
        f'<p style="text-align:{aligns[i % 4]}; margin-left:{(i % 3) * 0.25}in">'
        f'<span style="font-family:\'{fonts[i % 4]}\'; font-size:{10 + i % 5}pt">{text}</span> '
        f'<b>bold {i}</b> <i>italic</i> <u>under</u> '
        f'<span style="color:{colors[i % 4]}">{text}</span></p>')
out.append("</body></html>")
sys.stdout.write("\n".join(out))
