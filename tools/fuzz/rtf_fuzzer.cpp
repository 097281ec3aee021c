// libFuzzer target for the RTF reader: read the input, write the document, read that.
// The CMake target rtf_fuzzer (-DTINORA_FUZZ=ON, clang); tools/fuzz-rtf.sh builds and runs it.

#include "rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (!rtf::read(input, document).ok)
        return 0;
    QTextDocument again;
    if (!rtf::read(rtf::write(document), again).ok)
        std::abort(); // what we write must be readable
    return 0;
}
