#!/usr/bin/python3
"""Writes RTF documents with the same text as a table, as a list, or as plain paragraphs.

gen-structure.py table ROWS   a table of ROWS rows of 4 cells
gen-structure.py list ITEMS   ITEMS list items, bullets and numbers at three levels
gen-structure.py plain N      the same text as N*4 (table) or N (list) paragraphs: add
                              "table" or "list" to say which (gen-structure.py plain table 5000)
gen-structure.py mixed N      N paragraphs with a table of 20 rows and a list of 20 items in
                              the middle (a long document to type into a cell or an item of)
"""
import sys

WORDS = ["lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"]
HEADER = (r"{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Liberation Serif;}}"
          r"{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}"
          r"{\listlevel\levelnfc0{\leveltext\'02\'01.;}}{\listlevel\levelnfc4{\leveltext\'02\'02.;}}"
          r"\listid1}}{\*\listoverridetable{\listoverride\listid1\ls1}}" "\n")


def text(i, k):
    return " ".join(WORDS[(i + k + j) % len(WORDS)] for j in range(3)) + f" {i}"


def table(rows, out):
    row = r"\trowd\trgaph108" + "".join(
        rf"\clbrdrt\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\cellx{2000 * (c + 1)}" for c in range(4))
    for i in range(rows):
        out.append(row + r"\pard\intbl " + "".join(
            rf"{{\b {text(i, c)}}}\cell " for c in range(4)) + r"\row" + "\n")


def items(count, out):
    for i in range(count):
        out.append(rf"\pard\ls1\ilvl{i % 3}\li{720 * (i % 3 + 1)}\fi-360 {{\b {text(i, 0)}}}\par" + "\n")


def plain(kind, count, out):
    per = 4 if kind == "table" else 1
    for i in range(count):
        for c in range(per):
            out.append(rf"\pard {{\b {text(i, c)}}}\par" + "\n")


def main():
    out = [HEADER]
    if sys.argv[1] == "table":
        table(int(sys.argv[2]), out)
    elif sys.argv[1] == "list":
        items(int(sys.argv[2]), out)
    elif sys.argv[1] == "mixed":
        half = int(sys.argv[2]) // 2
        plain("list", half, out)
        table(20, out)
        out.append(r"\pard\par" + "\n")
        items(20, out)
        plain("list", half, out)
    else:
        plain(sys.argv[2], int(sys.argv[3]), out)
    out.append("}\n")
    sys.stdout.write("".join(out))


main()
