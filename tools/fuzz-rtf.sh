#!/bin/sh
# Builds the RTF reader's libFuzzer target (CMake target rtf_fuzzer, clang) and runs it for
# a bounded time. Usage: tools/fuzz-rtf.sh [SECONDS] (default 90). Inputs that crash are
# kept in tests/fixtures/rtf/crashes/, which the bad-input test reads.
set -eu
seconds=${1:-90}
root=$(cd "$(dirname "$0")/.." && pwd)
work=${FUZZ_WORK:-/tmp/tinora-fuzz-rtf}
build=${FUZZ_BUILD:-$root/build-fuzz}
mkdir -p "$work/corpus" "$root/tests/fixtures/rtf/crashes"

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTINORA_FUZZ=ON -DTINORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target rtf_fuzzer

# Seeds: the fixtures and a few small files covering the main features.
cp "$root"/tests/fixtures/rtf/*.rtf "$work/corpus/" 2>/dev/null || true
printf '%s' '{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fcharset204 A;}{\f1 B;}}{\colortbl;\red255\green0\blue0;}\pard\qc\li720\fi-360 \b x\b0\cf1\'"'"'e0\u8364?\uc2\u-10179\'"'"'3f\'"'"'3f\par}' > "$work/corpus/seed1.rtf"
printf '%s' '{\rtf1{\stylesheet{\s1\b S;}{\*\cs2\i C;}}\s1 a\cs2 b{\field{\*\fldinst X}{\fldrslt y}}\trowd\intbl c\cell\row{\*\shppict{\pict\pngblip\picwgoal100\pichgoal100 89504e47}}{\pict\wbitmap0\picw8\pich1\wbmbitspixel1\wbmwidthbytes2 ff00}\bin3 abc}' > "$work/corpus/seed2.rtf"
printf '%s' '{\rtf1{\pict\dibitmap0 28000000040000000400000001001800}{\upr{a}{\*\ud{b}}}{\object{\result r}}\line\tab\page}' > "$work/corpus/seed3.rtf"
printf '%s' '{\rtf1\trowd\clmgf\clbrdrt\brdrs\brdrw10\cellx1000\clmrg\cellx2000\clvmgf\cellx3000\pard\intbl a\cell b\cell\pard\intbl\itap2 n\nestcell{\*\nesttableprops\trowd\cellx500\nestrow}{\nonesttables\par}c\cell\row\trowd\cellx-5\clvmrg\cellx99999999\pard\intbl d\cell e\cell f\cell\row\pard after\par}' > "$work/corpus/seed4.rtf"
printf '%s' '{\rtf1{\fonttbl{\f0 A;}{\f1\fcharset2 Symbol;}{\f5\fcharset204 C;}}{\colortbl;\red1\green2\blue3;}{\header\f5\cf1\highlight1 h\par}{\field{\*\fldinst SYMBOL 0xF061 \\f "Symbol" \\s 12 \\u}{\fldrslt }}{\field{\*\fldinst {SYMBOL 130 }\\j}}\trowd\clbrdrt\brdrs\brdrw10\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx1000\clvmgf\clbrdrb\brdrs\brdrw10\cellx2000\pard\intbl a\cell b\cell\row\trowd\clbrdrt\brdrs\brdrw10\cellx1000\clvmrg\clbrdrt\brdrs\brdrw10\cellx2000\pard\intbl c\cell d\cell\row x{\footnote\f1\cb1 n}}' > "$work/corpus/seed5.rtf"

cd "$work"
QT_QPA_PLATFORM=offscreen "$build/tools/rtf_fuzzer" corpus -max_total_time="$seconds" \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$root/tests/fixtures/rtf/crashes/" 2>&1 | tail -20
