#!/usr/bin/python3
"""Writes an RTF document of about N pages (A4, one-inch margins, 12 pt text): formatted
paragraphs with bold, italic, underline, colours, the four alignments and indents."""
import sys

pages = int(sys.argv[1])
words = ["lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
         "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore"]
out = [r"{\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}}",
       r"{\colortbl;\red200\green0\blue0;\red0\green120\blue0;\red0\green0\blue200;}",
       r"\paperw11906\paperh16838\margl1440\margr1440\margt1440\margb1440\fs24"]
aligns = [r"\ql", r"\qc", r"\qr", r"\qj"]
# About 12 paragraphs of three to four lines fill a page.
for i in range(round(pages * 12.3)):
    text = " ".join(words[(i + k) % len(words)] for k in range(40))
    out.append(rf"\pard{aligns[i % 4]}\li{(i % 3) * 360} {{\b Paragraph {i + 1}.}} {text} "
               rf"{{\i italic}} {{\ul underlined}} {{\cf{1 + i % 3} coloured words}} "
               rf"{{\f1\fs20 in another font}} and the end.\par")
out.append("}")
sys.stdout.write("\n".join(out))
